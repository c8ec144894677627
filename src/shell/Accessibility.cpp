#include "shell/Accessibility.h"

#include <QLabel>
#include <QString>

void showLabelText(QLabel &label, const QString &text)
{
    label.setText(text);
    label.setAccessibleDescription(text);
}
