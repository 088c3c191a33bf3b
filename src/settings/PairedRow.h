#pragma once
// One row of a register page: caption, slider, number field and an optional label
// derived from the value. Moving the slider sets the field; typing a number moves the
// slider and updates the label; both then run the row's change check.

#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QSlider;
class QWidget;
class TNumberEdit;

class TPairedRow {
public:
    using TDerive = std::function<QString(int)>;

    // Adds the row to grid row `row`: caption, slider, field, then unit and derived
    // labels when given. objectName names the field ("...Spin") and slider ("...Slider").
    TPairedRow(QGridLayout *grid, int row, const QString &caption, int min, int max, int initial,
               const QString &objectName, const QString &unit = {}, TDerive derive = {},
               const QString &initialDerived = {});

    TNumberEdit *Field() const { return FField; }
    QSlider *Slider() const { return FSlider; }
    QLabel *Caption() const { return FCaption; }
    QLabel *Unit() const { return FUnit; }
    QLabel *Derived() const { return FDerived; }

    int Value() const;
    void SetValue(int value);
    void SetVisible(bool visible);
    // What a screen reader says for the slider and the field.
    void SetAccessibleName(const QString &name);

    // The block's change check.
    std::function<void()> OnChange;

private:
    void SliderMoved(int value);
    void FieldChanged();

    QLabel *FCaption;
    QSlider *FSlider;
    TNumberEdit *FField;
    QLabel *FUnit = nullptr;
    QLabel *FDerived = nullptr;
    TDerive FDerive;
};
