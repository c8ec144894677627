#include "shell/TfrmAbout.h"

using namespace Qt::StringLiterals;

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"About Wavecrate"_s);
    setFixedSize(475, 342);
}
