#pragma once
// An integer field with a minimum and a maximum whose text may be empty while the user
// types: an empty field keeps its last tracked value out of the settings until a digit
// is typed, and some fields become 1 when they lose the focus empty.

#include <QLineEdit>

class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    TNumberEdit(int min, int max, int initial, QWidget *parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    bool IsEmpty() const { return text().isEmpty(); }
    // The value shown, kept in range; the minimum while the field is empty.
    int Value() const;
    // Shows value clamped to the range; raises textChanged like a typed change.
    void SetValue(int value);

    // The field is set to 1 when it loses the focus with no text.
    bool EmptyBecomesOne() const { return FEmptyBecomesOne; }
    void SetEmptyBecomesOne(bool on) { FEmptyBecomesOne = on; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void LimitText();

    int FMin;
    int FMax;
    bool FEmptyBecomesOne = false;
};
