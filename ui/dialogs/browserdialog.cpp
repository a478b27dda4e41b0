/*
 * Assembles a dialog from a table of rows: the panel makes the rows that belong to it, the dialog
 * makes the rest, and both sets are placed at one common scale. The panel's signals lead to
 * virtual actions that a derived class fills in. Controls must exist before the fitting, which
 * places and measures them, and the size must be settled before the centring.
 */
#include "browserdialog.h"

#include <QScreen>

#include "ui/dialogs/captionfit.h"

namespace orvell::ui {

BrowserDialog::BrowserDialog(const DialogWindow &window, std::span<const DialogControl> controls,
                             FileBrowserPanel::Style style, FileList::Marks marks, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_windowTwips(window.twips)
    , m_rows(controls)
{
    setObjectName(QString::fromUtf8(window.name));
    setWindowTitle(QString::fromUtf8(window.caption));
    applyWindowLook(this, QColor::fromRgb(window.colour));

    m_panel = new FileBrowserPanel(style, marks, controls, this);
    // Made after the panel, these controls are stacked above it; the panel spans the whole window
    // and would otherwise cover them.
    makeOwnControls();

    fitToCaptions([this](double scale) { placeControls(scale); }, [this] { return captionFitScale(this); });
    centreOnScreen();

    // The virtual actions are called when a signal arrives, by which time the derived class is
    // complete.
    connect(m_panel, &FileBrowserPanel::okRequested, this, [this] { okAction(); });
    connect(m_panel, &FileBrowserPanel::cancelRequested, this, [this] { cancelAction(); });
}

void BrowserDialog::start(const QString &nameText, const QString &pattern, const QString &folder)
{
    // Except in the save style, the panel's reactions to a new pattern or folder can replace this
    // text.
    m_panel->setNameText(nameText);
    m_panel->setPattern(pattern);
    m_panel->openAt(folder);
}

int BrowserDialog::runModal(const QString &nameText, const QString &pattern, const QString &folder)
{
    start(nameText, pattern, folder);
    return exec();
}

// The style marks the focus only once keys have moved it, yet the control that has the focus
// when the dialog opens shows it as the others do when Tab reaches them.
void BrowserDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void BrowserDialog::makeOwnControls()
{
    QMap<int, QWidget *> tabOrder;
    for (const DialogControl &row : m_rows) {
        if (FileBrowserPanel::makesControl(row))
            continue;
        // Only controls made so far are found, so a frame's row must stand before the rows it
        // holds.
        QWidget *container = row.container ? m_ownControls.value(QString::fromUtf8(row.container)) : this;
        QWidget *control = makeControl(row, container);
        m_ownControls.insert(control->objectName(), control);
        if (row.tabIndex >= 0)
            tabOrder.insert(row.tabIndex, control);
    }
    if (QWidget *first = m_panel->orderTabs(tabOrder))
        first->setFocus();
}

void BrowserDialog::placeControls(double scale)
{
    setFixedSize(twipsToPixelSize(m_windowTwips, scale));
    m_panel->setGeometry(rect());
    m_panel->placeControls(scale);
    for (const DialogControl &row : m_rows) {
        if (QWidget *own = m_ownControls.value(QString::fromUtf8(row.name)))
            placeControl(own, row, scale);
    }
}

void BrowserDialog::centreOnScreen()
{
    const QRect screen = this->screen()->geometry();
    move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
}

} // namespace orvell::ui
