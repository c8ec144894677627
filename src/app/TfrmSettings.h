#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Preferences;

namespace Ui {
class TfrmSettings;
}

// The settings dialog: made once at start-up and shown modally on demand.
// It edits the preferences: it shows them when it is opened, and OK writes
// what it shows back into them; it keeps no values of its own.
class TfrmSettings final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmSettings)

public:
    explicit TfrmSettings(QWidget *parent = nullptr);
    ~TfrmSettings() override;

    // Shows the preferences, on the first page.
    void showPreferences(const Preferences &preferences);
    // Turns to the page of the download speed limit.
    void showSpeedLimitPage();
    // Writes what the dialog shows into the preferences.
    void applyTo(Preferences &preferences) const;

    static const QStringList &UseragentPresets();

protected:
    // Enter presses OK, or Cancel while Cancel has the focus; Escape
    // presses Cancel.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitToScreen();
    void tbSpeedChange();
    // Shows the name that the template gives an example track, or why it
    // cannot be used; OK takes only a template that can.
    void fileNameTemplateChange();

    std::unique_ptr<Ui::TfrmSettings> ui;
};
