#pragma once

#include <QObject>
#include <QPointer>

#include "platform/helpviewer.h"

class QWidget;

namespace orvell::ui {

/// F1 on the main window or an open drop-down list of it: opens the help file in the help viewer at the topic
/// of the control that holds the focus, or at the window's topic.
class HelpKey : public QObject {
    Q_OBJECT

public:
    /// Watches every key of the application for those bound for the window.
    HelpKey(QWidget *window, const QString &helpFile);
    ~HelpKey() override;

    /// The viewer F1 opened last; nullptr before the first F1.
    platform::HelpViewer *viewer() const { return m_viewer; }

    /// Opens the help at the topic.
    void showHelp(int topic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOfTheWindow(const QWidget *widget) const;

    QWidget *m_window;
    QString m_helpFile;
    QPointer<platform::HelpViewer> m_viewer;
};

} // namespace orvell::ui
