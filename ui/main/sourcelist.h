#pragma once

#include <QObject>
#include <QStringList>

namespace orvell::engine {
class RunControl;
}

namespace orvell::ui {

class PanelForm;

/// The source list and its count: what a pick, the command line or a drop of picture files puts
/// there. A drop is taken only while no run is going on.
class SourceList : public QObject {
    Q_OBJECT

public:
    /// Drops are refused while the run control says a run is in progress.
    SourceList(PanelForm &form, const engine::RunControl &runs);

    /// Lists the chosen sources (SourceFiles) as a pick does: their names, the count beside
    /// "Source Images:", the folder of the last as the source folder.
    void showChosenSources();
    /// Takes the pictures among `paths` (existing files with a picture extension) as if picked;
    /// false, and nothing changed, when there is none.
    bool takePictures(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PanelForm &m_form;
    const engine::RunControl &m_runs;
};

/// The pictures among `paths`: existing files whose names end in an extension the program reads,
/// each as its absolute path, in the order given.
QStringList picturesAmong(const QStringList &paths);

} // namespace orvell::ui
