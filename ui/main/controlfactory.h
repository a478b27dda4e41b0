#pragma once

class QWidget;

namespace orvell::ui {

struct ControlRow;

/// Creates the widget of a row of the window's layout inside its container, named after the
/// control and in its initial state; the container owns it. Where it lies is set by the window.
QWidget *createControl(const ControlRow &row, QWidget *container);

} // namespace orvell::ui
