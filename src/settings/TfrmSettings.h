#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmSettings;
}

// The values the settings dialog edits.
struct DialogSettings
{
    QString Useragent;
    QString ClientID;
    bool RememberWindowPos = false;
    bool ThrottleDownload = false;
    int ThrottleSpeed = 0;
    bool WriteTags = false;
    QString FileNameTemplate;
    // A shipped language's code, or empty for the system's.
    QString Language;

    bool operator==(const DialogSettings &) const = default;
};

// The settings dialog: made once at start-up and shown modally on demand.
// It only edits; the main window hands it the values before showing it and
// takes them back after OK.
class TfrmSettings final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmSettings)

public:
    explicit TfrmSettings(QWidget *parent = nullptr);
    ~TfrmSettings() override;

    // Shows values, on the first page.
    void setValues(const DialogSettings &values);
    DialogSettings values() const;

    static const QStringList &UseragentPresets();

protected:
    // Enter presses a button only while that button has the focus, and
    // Escape presses neither.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void tbSpeedChange();
    // Shows the name that the template gives an example track, or why it
    // cannot be used; OK takes only a template that can.
    void fileNameTemplateChange();

    std::unique_ptr<Ui::TfrmSettings> ui;
};
