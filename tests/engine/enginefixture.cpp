#include "enginefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

#include "engine/panelcontrols.h"
#include "engine/saveimage.h"
#include "engine/sessionlog.h"
#include "kit/picbuf.h"
#include "settings/batchsettings.h"
#include "settings/formatcodes.h"
#include "support/runwatch.h"
#include "support/testdata.h"

namespace orvell::test {

namespace {

void setStartUpValues(const QString &folder)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles.clear();
    s.FileCount = 0;
    s.SourcePath = folder;
    s.DestPath = folder;
    s.RenderMode = 3;
    s.ColorCount = 236;
    s.Dither = 1;
    s.FormatCode = 3;
    s.Compress = 1;
    s.JpegQuality = 80;
    s.NamingMode = 0;
    s.RootName = QStringLiteral("VRN");
    s.StartNumber = 0;
    s.ShowImages = true;
    s.KeepLog = false;
    s.AbortRequested = false;
}

} // namespace

void EngineTest::SetUp()
{
    TempFolderTest::SetUp();
    m_owner = std::make_unique<QWidget>();
    m_window = m_owner.get();
    m_list = new QListWidget(m_window);
    m_savFormat = new QComboBox(m_window);
    m_savFormat->addItems(settings::savFormatEntries());
    m_savFormat->setCurrentIndex(3);
    m_renderColors = new QComboBox(m_window);
    m_renderColors->setEditable(true);
    m_renderColors->addItems(settings::renderColorsEntries());
    m_renderColors->setCurrentIndex(7);
    m_loadErrorTrap = new QCheckBox(m_window);
    m_saveErrorTrap = new QCheckBox(m_window);
    m_statusBox = new QLineEdit(QStringLiteral("Ready..."), m_window);
    m_picInfo = new QLineEdit(m_window);
    m_pictureFrame = new kit::PicBuf(m_window);
    m_pictureFrame->resize(153, 106);
    m_scratchFrame = new kit::PicBuf(m_window);

    engine::panelControls() = engine::PanelControls{
        m_window,    m_list,    m_savFormat, m_renderColors, m_loadErrorTrap, m_saveErrorTrap,
        m_statusBox, m_picInfo, nullptr,     m_pictureFrame, m_scratchFrame};
    setStartUpValues(m_dir.path());
    engine::forgetStoredFiles();
    m_previousBoxHandler = platform::setMessageBoxHandler([this](const platform::MessageRecord &record) {
        m_boxes.push_back(record);
        if (m_onBox)
            m_onBox(record);
    });
}

void EngineTest::TearDown()
{
    engine::closeSessionLog();
    platform::setMessageBoxHandler(m_previousBoxHandler);
    engine::panelControls() = {};
    m_owner.reset();
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << "left open: " << w->objectName().toStdString();
}

QString EngineTest::addPicture(const QString &testPicture, const QString &name)
{
    const QString target = path(name);
    EXPECT_TRUE(QFile::copy(testData(testPicture), target)) << name.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void EngineTest::pick(const QStringList &paths)
{
    settings::BatchSettings &s = settings::batchSettings();
    s.SourceFiles = paths;
    s.FileCount = std::int32_t(paths.size());
    m_list->clear();
    for (const QString &p : paths)
        m_list->addItem(QFileInfo(p).fileName());
}

void EngineTest::keepLog()
{
    m_logPath = path(QStringLiteral("session.log"));
    settings::batchSettings().KeepLog = true;
    ASSERT_TRUE(engine::createSessionLog(m_logPath));
}

QStringList EngineTest::logLines() const
{
    return logFileLines(m_logPath);
}

void EngineTest::chooseFormat(const QString &entry)
{
    m_savFormat->setCurrentIndex(m_savFormat->findText(entry));
}

} // namespace orvell::test
