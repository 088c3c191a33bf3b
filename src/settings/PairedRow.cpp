/*
 * Builds one slider-and-field row into a caller's grid and keeps the two in step: each widget's
 * change signal drives the other, and the derived label is refreshed only from the field side. The
 * widgets are parented to the grid's widget, not to the row. The connections capture this, so the
 * row object must outlive them.
 */
#include "settings/PairedRow.h"

#include "settings/NumberEdit.h"
#include "widgets/ValueLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

TPairedRow::TPairedRow(QGridLayout *grid, int row, const QString &caption, int min, int max, int initial,
                       const QString &objectName, const QString &unit, TDerive derive,
                       const QString &initialDerived)
    : FDerive(std::move(derive))
{
    QWidget *parent = grid->parentWidget();
    FCaption = new QLabel(caption, parent);
    FSlider = new QSlider(Qt::Horizontal, parent);
    FSlider->setRange(min, max);
    FSlider->setValue(initial);
    FSlider->setObjectName(objectName + "Slider");
    FSlider->setAccessibleName(caption);
    FSlider->setMinimumWidth(150);
    // The field gets the same range and start as the slider, so both show one value from the
    // outset.
    FField = new TNumberEdit(min, max, initial, parent);
    FField->setObjectName(objectName + "Spin");
    FField->setAccessibleName(caption);
    FField->setFixedWidth(52);
    FCaption->setBuddy(FField);
    grid->addWidget(FCaption, row, 0);
    grid->addWidget(FSlider, row, 1);
    grid->addWidget(FField, row, 2);
    if (!unit.isEmpty()) {
        FUnit = new QLabel(unit, parent);
        grid->addWidget(FUnit, row, 3);
    }
    // The derived label exists only with a derive function, which is why every later use checks
    // FDerived.
    if (FDerive) {
        FDerived = new TValueLabel(objectName + "Label", caption, initialDerived, parent);
        FDerived->setMinimumWidth(64);
        grid->addWidget(FDerived, row, 4);
    }
    QObject::connect(FSlider, &QSlider::valueChanged, FSlider, [this](int v) { SliderMoved(v); });
    QObject::connect(FField, &QLineEdit::textChanged, FField, [this] { FieldChanged(); });
}

int TPairedRow::Value() const
{
    return FField->Value();
}

void TPairedRow::SetValue(int value)
{
    FField->SetValue(value);
}

void TPairedRow::SetVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(FCaption), static_cast<QWidget *>(FSlider),
                       static_cast<QWidget *>(FField)})
        w->setVisible(visible);
    if (FUnit)
        FUnit->setVisible(visible);
    if (FDerived)
        FDerived->setVisible(visible);
}

void TPairedRow::SetAccessibleName(const QString &name)
{
    FSlider->setAccessibleName(name);
    FField->setAccessibleName(name);
    if (FDerived)
        FDerived->setAccessibleDescription(name);
}

// Dragging to 40: SetValue puts "40" in the field, whose textChanged runs FieldChanged. That sets
// the slider to 40, which it already holds, so no further valueChanged follows.
void TPairedRow::SliderMoved(int value)
{
    // A field already holding this value is left alone, so the exchange ends here.
    if (FField->text() != QString::number(value))
        FField->SetValue(value);
    if (OnChange)
        OnChange();
}

void TPairedRow::FieldChanged()
{
    // An emptied field leaves the slider, the label and the settings at their last value until a
    // digit is typed.
    if (FField->IsEmpty())
        return;
    FSlider->setValue(FField->Value());
    if (FDerived)
        FDerived->setText(FDerive(FField->Value()));
    if (OnChange)
        OnChange();
}
