#include "helpviewer.h"

#include <QTextFrame>
#include <QUrl>

namespace orvell::platform {

namespace {

constexpr QSize kViewerSize{560, 480};

} // namespace

HelpViewer::HelpViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("ORVELL Help"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setOpenLinks(true);
    resize(kViewerSize);
}

void HelpViewer::showTopic(const QString &helpFile, int topic)
{
    m_topic = topic;
    QUrl url = QUrl::fromLocalFile(helpFile);
    url.setFragment(QString::number(topic));
    // The file's name ends in .hlp, so its kind is said, not guessed.
    setSource(url, QTextDocument::HtmlResource);
    show();
    padDocumentEnd();
    scrollToAnchor(QString::number(topic));
    raise();
    activateWindow();
}

void HelpViewer::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    padDocumentEnd();
}

// Room below the last line for a whole window, so that a topic near the end can still be scrolled
// up to the top rather than stop where the text ends.
void HelpViewer::padDocumentEnd()
{
    QTextFrame *root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    if (format.bottomMargin() == viewport()->height())
        return;
    format.setBottomMargin(viewport()->height());
    root->setFrameFormat(format);
}

} // namespace orvell::platform
