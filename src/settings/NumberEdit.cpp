/*
 * A line edit holding a bounded integer. The validator and the textChanged hook keep typed text at
 * or below the maximum, the minimum is applied only when focus leaves, and Value() reads the text
 * back clamped.
 */
#include "settings/NumberEdit.h"

#include <QRegularExpressionValidator>

#include <algorithm>

TNumberEdit::TNumberEdit(int min, int max, int initial, QWidget *parent)
    : QLineEdit(parent), FMin(min), FMax(max)
{
    // The validator allows as many digits as the maximum has, with no sign. For max 1023 that is
    // four digits, so "9999" can be typed and LimitText then cuts it to "1023".
    const int digits = int(QString::number(max).size());
    setValidator(new QRegularExpressionValidator(QRegularExpression(QString("\\d{0,%1}").arg(digits)), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QString::number(std::clamp(initial, min, max)));
    // A number above the maximum is cut back at once, so the field never shows a value
    // the chip register cannot hold.
    connect(this, &QLineEdit::textChanged, this, &TNumberEdit::LimitText);
}

int TNumberEdit::Value() const
{
    bool ok = false;
    const int value = text().toInt(&ok);
    return ok ? std::clamp(value, FMin, FMax) : FMin;
}

void TNumberEdit::SetValue(int value)
{
    const QString wanted = QString::number(std::clamp(value, FMin, FMax));
    if (text() != wanted)
        setText(wanted);
}

void TNumberEdit::LimitText()
{
    bool ok = false;
    const int value = text().toInt(&ok);
    if (ok && value > FMax)
        setText(QString::number(FMax));
}

void TNumberEdit::focusOutEvent(QFocusEvent *event)
{
    if (text().isEmpty()) {
        if (FEmptyBecomesOne)
            setText("1");
    } else if (text().toInt() < FMin) {
        setText(QString::number(FMin));
    }
    QLineEdit::focusOutEvent(event);
}
