#pragma once
// The register log ("Show Send Commands"): one grid row per chip register write the
// program makes while the window is open: address, length and data bytes.

#include "link/LinkTypes.h"

#include <QWidget>
#include <functional>

class QTableWidget;
class QPushButton;

class TEasyShowSendForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 13; // "#", "Address", "Length", "Data1".."Data10"

    explicit TEasyShowSendForm(QWidget *parent = nullptr);

    // One register write. Data[0] holds the register address; Data[1..Length] are logged.
    void AddCommand(uint8_t AddrLeng, uint16_t Addr, uint8_t Length, const TTvxByteArray &Data);
    void Clear();

    int ListCount = 0; // rows filled so far
    QTableWidget *Grid() const { return FGrid; }

    // Raised when the window closes (the main window clears FEasyShowSend).
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTableWidget *FGrid = nullptr;
};

extern TEasyShowSendForm *EasyShowSendForm;
