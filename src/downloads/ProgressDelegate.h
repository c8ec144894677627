#pragma once

#include <QStyledItemDelegate>

// Draws the progress column of the download list as a bar labelled with the
// row's status and percentage: the style's own progress bar where the style
// draws one that suits a list cell, else a flat bar. Every other column is
// drawn as text by the base class.
class ProgressDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressDelegate)

public:
    explicit ProgressDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static bool drawsOwnProgressBar(const QStyle &style);
};
