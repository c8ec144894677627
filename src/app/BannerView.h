#pragma once

#include <QPixmap>
#include <QWidget>

// The banner picture, drawn for the strip's size so that it stays sharp and
// centred at any window width.
class BannerView final : public QWidget
{
public:
    explicit BannerView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
