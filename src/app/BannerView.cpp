/*
 * Paints a cached pixmap, which paintEvent makes anew whenever the widget's logical size or the
 * screen's pixel ratio no longer matches it.
 */
#include "app/BannerView.h"

#include "pictures/Pictures.h"

#include <QPainter>

BannerView::BannerView(QWidget *parent)
    : QWidget(parent)
{
}

void BannerView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.deviceIndependentSize().toSize() != size()
        || !qFuzzyCompare(m_picture.devicePixelRatio(), dpr))
        m_picture = Pictures::banner(size(), dpr);
    QPainter(this).drawPixmap(0, 0, m_picture);
}
