#pragma once

#include <QLabel>

// A one-line label that shortens its text with an ellipsis at the end when
// the text does not fit, and then shows the whole text as its tooltip. It
// asks for no width of its own, so a long text never widens its window.
class ElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};
