#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture centred in its area, scaled in proportion to fill it
// (a 100 px cover fills a 300 px area as a 500 px one does).
class ImageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageView)

public:
    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void clear();
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
