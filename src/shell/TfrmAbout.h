#pragma once

#include <QDialog>

// The about box: made once at start-up and shown modally on demand.
class TfrmAbout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAbout)

public:
    explicit TfrmAbout(QWidget *parent = nullptr);
};
