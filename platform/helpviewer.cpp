#include "helpviewer.h"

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
    scrollToAnchor(QString::number(topic));
    show();
    raise();
    activateWindow();
}

} // namespace orvell::platform
