#pragma once

#include <QDialog>

// The settings dialog: made once at start-up and shown modally on demand.
class TfrmSettings final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmSettings)

public:
    explicit TfrmSettings(QWidget *parent = nullptr);
};
