#include "downloads/ProgressDelegate.h"

#include "downloads/DownloadListModel.h"
#include "downloads/ProgressBarPainter.h"

#include <QPainter>

ProgressDelegate::ProgressDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ProgressDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != DownloadListModel::Progress) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The bar looks the same whether or not its row is selected.
    const QString status = index.siblingAtColumn(DownloadListModel::Status).data().toString();
    const int percent = index.data(DownloadListModel::RawValueRole).toInt();
    ProgressBarPainter::paint(*painter, option.rect, option.font,
                              option.palette.color(QPalette::Disabled, QPalette::Text), status,
                              static_cast<float>(percent));
}
