#pragma once

#include <QRect>
#include <QToolButton>

// A push button bound to a command that shows the command's image and
// caption side by side, centred together, with a set gap between them; or
// the image alone, as Qt::ToolButtonIconOnly, with the caption as its
// tooltip and its accessible name.
// QToolButton's own label leaves a style-chosen gap and puts the pair at
// the left edge of a wide button.
class ImageButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageButton)

public:
    explicit ImageButton(QWidget *parent = nullptr);

    void setImageSpacing(int pixels);
    int imageSpacing() const { return m_imageSpacing; }

    // Where the image and the caption go inside the button's area, before
    // the shift of a pressed button.
    QRect imageRect() const;
    QRect captionRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Enter presses the focused button, as it does a dialog's; a tool button
    // of its own takes only Space.
    void keyPressEvent(QKeyEvent *event) override;
    // The caption is the command's text, mnemonic and all: a tool button of
    // its own shows the command's text without it, and has none.
    void actionEvent(QActionEvent *event) override;

private:
    bool showsCaption() const;
    // The caption as it reads, without the mnemonic's mark.
    QString shownCaption() const;
    int contentWidth() const;
    int contentLeft() const;

    int m_imageSpacing = 4;
};
