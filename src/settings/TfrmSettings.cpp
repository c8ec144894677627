#include "settings/TfrmSettings.h"

using namespace Qt::StringLiterals;

TfrmSettings::TfrmSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmSettings"_s);
    setWindowTitle(u"Settings"_s);
    setFixedSize(491, 483);
}
