#pragma once

#include <memory>

class QWidget;

namespace orvell::cli {

/// The main window's controls the engine reads, built alone and never shown, with the settings
/// at the window's start-up values; the engine reaches them for as long as this lives.
class HeadlessPanel {
public:
    HeadlessPanel();
    ~HeadlessPanel();
    HeadlessPanel(const HeadlessPanel &) = delete;
    HeadlessPanel &operator=(const HeadlessPanel &) = delete;

private:
    std::unique_ptr<QWidget> m_window;
};

} // namespace orvell::cli
