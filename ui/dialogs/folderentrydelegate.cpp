#include "folderentrydelegate.h"

#include <algorithm>

namespace orvell::ui {

namespace {

constexpr int kIndentStep = 10;
constexpr int kWidestIndentShare = 3;

// The list runs from the root down, the open folder's sub-folders last, so its last entry is its
// deepest; read once an entry rather than scanning every row for each one drawn or measured.
int deepestDepth(const QAbstractItemModel &model)
{
    const int rows = model.rowCount();
    return rows > 0 ? model.index(rows - 1, 0).data(FolderEntryDelegate::kDepthRole).toInt() : 0;
}

} // namespace

int FolderEntryDelegate::indentOf(int depth, int deepest, int width)
{
    if (deepest <= 0)
        return 0;
    const int step = std::min(kIndentStep, width / kWidestIndentShare / deepest);
    return depth * step;
}

void FolderEntryDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int depth = index.data(kDepthRole).toInt();
    option->rect.setLeft(option->rect.left() +
                         indentOf(depth, deepestDepth(*index.model()), option->rect.width()));
}

} // namespace orvell::ui
