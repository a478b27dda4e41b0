#include "folderentrydelegate.h"

#include <algorithm>

namespace orvell::ui {

namespace {

constexpr int kIndentStep = 10;
constexpr int kWidestIndentShare = 3;

int deepestDepth(const QAbstractItemModel &model)
{
    int deepest = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        deepest = std::max(deepest, model.index(row, 0).data(FolderEntryDelegate::kDepthRole).toInt());
    return deepest;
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
