#include "downloads/ProgressDelegate.h"

#include "downloads/DownloadListModel.h"
#include "downloads/ProgressBarPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;

ProgressDelegate::ProgressDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool ProgressDelegate::drawsOwnProgressBar(const QStyle &style)
{
    // The classic Windows style (no visual styles) draws a chunked bar whose
    // label sits on it in one colour; the flat bar reads better there.
    return style.name().compare(u"windows"_s, Qt::CaseInsensitive) != 0;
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
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    if (drawsOwnProgressBar(*style)) {
        // The style's own bar, as the desktop draws it everywhere else; the
        // style keeps its label readable where the fill runs under it.
        QStyleOptionProgressBar bar;
        bar.rect = ProgressBarPainter::labelRect(option.rect);
        bar.state = (option.state & QStyle::State_Enabled) | QStyle::State_Horizontal;
        bar.direction = option.direction;
        bar.palette = option.palette;
        bar.fontMetrics = option.fontMetrics;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = std::clamp(percent, 0, 100);
        bar.text = ProgressBarPainter::label(status, static_cast<float>(percent));
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
        return;
    }
    ProgressBarPainter::paint(*painter, option.rect, option.font, option.palette.color(QPalette::Text), status,
                              static_cast<float>(percent));
}
