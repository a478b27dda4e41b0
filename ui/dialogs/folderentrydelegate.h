#pragma once

#include <QStyledItemDelegate>

namespace orvell::ui {

/// Draws an entry of the folder list indented by its depth, as a tree is drawn. The indent per
/// level shrinks as the path grows deeper, so that the deepest entries, the open folder among
/// them, keep most of the list's width for their names.
class FolderEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    /// The item data role that holds an entry's depth: 0 for the drive's root.
    static constexpr int kDepthRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    /// The indent of an entry at the depth, in a list whose deepest entry is at the deepest depth
    /// and whose rows are the width wide: a full step a level while the path is shallow, and at
    /// most a third of the width for the deepest entry.
    static int indentOf(int depth, int deepest, int width);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace orvell::ui
