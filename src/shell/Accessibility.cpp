/*
 * Copies a control's text or accessible name to the properties that a screen reader reads.
 */
#include "shell/Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

void showLabelText(QLabel &label, const QString &text)
{
    label.setText(text);
    label.setAccessibleDescription(text);
}

// The parts get copies, so call this after naming the box, and again after a change.
void nameComboBoxParts(QComboBox &box)
{
    // Null unless the box is editable; a plain one names its list alone.
    if (QLineEdit *field = box.lineEdit()) {
        field->setAccessibleName(box.accessibleName());
        field->setAccessibleDescription(box.accessibleDescription());
    }
    box.view()->setAccessibleName(box.accessibleName());
    box.view()->setAccessibleDescription(box.accessibleDescription());
}

void nameSpinBoxParts(QAbstractSpinBox &box)
{
    if (auto *field = box.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)) {
        field->setAccessibleName(box.accessibleName());
        field->setAccessibleDescription(box.accessibleDescription());
    }
}
