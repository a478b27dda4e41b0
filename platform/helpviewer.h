#pragma once

#include <QTextBrowser>

namespace orvell::platform {

/// The window F1 opens: the help file, an HTML document with one anchor per topic number, shown
/// with the topic's heading at the top, also near the end of the file. It never keeps the program
/// running once the other windows have closed.
class HelpViewer : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *parent = nullptr);

    /// Shows the help file at the topic's anchor and brings the window to the front.
    void showTopic(const QString &helpFile, int topic);

    /// The topic shown last; 0 before the first.
    int topic() const { return m_topic; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void padDocumentEnd();

    int m_topic = 0;
};

} // namespace orvell::platform
