/*
 * Keeps one image and scales it afresh at each paint, so a resize needs no new image.
 */
#include "app/ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageView::clear()
{
    setImage({});
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QSize size = m_image.deviceIndependentSize().toSize();
    // A 200 x 100 image in a 300 x 300 area becomes 300 x 150.
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
