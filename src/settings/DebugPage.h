#pragma once
// "Debug": twenty register addresses streamed besides the settings, each with a field
// that shows its value, and "GO!" to stream a changed list.

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

class TDebugPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int AddressCount = 20;

    explicit TDebugPage(QWidget *parent = nullptr);

    std::array<QLineEdit *, AddressCount> AddressEdits;
    std::array<QLineEdit *, AddressCount> ResultEdits;
    QPushButton *GoButton;
};
