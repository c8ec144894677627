#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

class Preferences;
class ProxyPasswordKeeper;

namespace Ui {
class TfrmSettings;
}

// The settings dialog: made once at start-up and shown modally on demand.
// It edits the preferences: it shows them when it is opened, and OK writes
// what it shows back into them; it keeps no values of its own. The proxy's
// password goes through the keeper that is handed to it, which keeps it out
// of the settings.
class TfrmSettings final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmSettings)

public:
    explicit TfrmSettings(QWidget *parent = nullptr);
    ~TfrmSettings() override;

    // Shows the preferences, on the first page, and, while it is open,
    // whether the keeper can keep the proxy's password past this run. A
    // keeper that has not asked the keyring yet asks it when the proxy's
    // page is shown.
    void showPreferences(const Preferences &preferences, ProxyPasswordKeeper &keeper);
    // Turns to the page of the download speed limit.
    void showSpeedLimitPage();
    // Writes what the dialog shows into the preferences; the proxy's
    // password, where it was edited, goes to the keeper.
    void applyTo(Preferences &preferences, ProxyPasswordKeeper &keeper) const;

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
    // The proxy's fields are for "This proxy", which needs a host.
    void proxyChange();
    void proxyPageShown();
    bool proxyLacksHost() const;
    void updateOk();
    void followIntervalChange();

    std::unique_ptr<Ui::TfrmSettings> ui;
    QPointer<ProxyPasswordKeeper> m_keeper;
    QMetaObject::Connection m_keepingFollowed;
};
