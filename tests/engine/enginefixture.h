#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "platform/messagebox.h"
#include "support/tempfolder.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace orvell::kit {
class PicBuf;
}

namespace orvell::test {

/// The main window's controls the engine uses, built alone, with the settings at their start-up
/// values, message boxes recorded and a temporary folder for pictures and logs.
class EngineTest : public TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Copies a test picture into the temporary folder under a name of our choosing.
    QString addPicture(const QString &testPicture, const QString &name);
    /// Lists the pictures as a pick would: SourceFiles, List1 and FileCount.
    void pick(const QStringList &paths);
    /// Opens the session log in the temporary folder; its lines are read by logLines().
    void keepLog();
    /// The lines of the session log, without their CR LF.
    QStringList logLines() const;
    /// Picks the entry of the output format list.
    void chooseFormat(const QString &entry);

    QWidget *m_window = nullptr;
    QListWidget *m_list = nullptr;
    QComboBox *m_savFormat = nullptr;
    QComboBox *m_renderColors = nullptr;
    QCheckBox *m_loadErrorTrap = nullptr;
    QCheckBox *m_saveErrorTrap = nullptr;
    QLineEdit *m_statusBox = nullptr;
    QLineEdit *m_picInfo = nullptr;
    kit::PicBuf *m_pictureFrame = nullptr;
    kit::PicBuf *m_scratchFrame = nullptr;
    std::vector<platform::MessageRecord> m_boxes;
    /// Called for each box as it is shown, after it is recorded.
    std::function<void(const platform::MessageRecord &)> m_onBox;

private:
    std::unique_ptr<QWidget> m_owner;
    QString m_logPath;
    platform::MessageBoxHandler m_previousBoxHandler;
};

} // namespace orvell::test
