#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

// The values the settings dialog edits.
struct DialogSettings
{
    QString Useragent;
    QString ClientID;
    bool RememberWindowPos = false;
    bool ThrottleDownload = false;
    int ThrottleSpeed = 0;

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

    QTabWidget *PC = nullptr;
    QWidget *tsCommon = nullptr;
    QWidget *TabSheet5 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QComboBox *cbUseragent = nullptr;
    QCheckBox *cbRememberWindow = nullptr;
    QLineEdit *edtClientID = nullptr;
    QCheckBox *cbThrottle = nullptr;
    QLabel *lblSpeed = nullptr;
    QSlider *tbSpeed = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
