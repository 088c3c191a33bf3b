/*
 * Builds the debug page: two side-by-side groups, each holding AddressCount / 2 rows of a hex
 * address field and a read-only value field, plus the GO button. AddressEdits and ResultEdits
 * share one index running from 0 to AddressCount - 1 in the order of the row labels, so the value
 * for an address is at the same index.
 */
#include "settings/DebugPage.h"

#include "settings/PageKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TDebugPage::TDebugPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // Two columns of ten rows each.
    for (int column = 0; column < 2; ++column) {
        QGroupBox *group = PageKit::Group(this, QString("DebugGroup%1").arg(column),
                                          column == 0 ? "Addresses 1 - 10" : "Addresses 11 - 20");
        auto *grid = new QGridLayout(group);
        grid->addWidget(new QLabel("Address", group), 0, 1);
        grid->addWidget(new QLabel("Value", group), 0, 2);
        for (int row = 0; row < AddressCount / 2; ++row) {
            // Numbering continues across columns: column 1, row 0 has index AddressCount / 2 and
            // label AddressCount / 2 + 1.
            const int i = column * (AddressCount / 2) + row;
            const QString n = QString::number(i + 1);
            auto *address = new QLineEdit(group);
            address->setObjectName("AdrEdit" + n);
            address->setAccessibleName("Address " + n);
            address->setFixedWidth(40);
            // Accepts zero to two hex digits in either case, so an address field may be empty.
            address->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), address));
            auto *result = new QLineEdit(group);
            result->setObjectName("ResEdit" + n);
            result->setAccessibleName("Value of address " + n);
            result->setReadOnly(true);
            // ClickFocus keeps the value fields out of the Tab chain, so Tab moves from address to
            // address.
            result->setFocusPolicy(Qt::ClickFocus);
            grid->addWidget(new QLabel(n, group), row + 1, 0);
            grid->addWidget(address, row + 1, 1);
            grid->addWidget(result, row + 1, 2);
            AddressEdits[size_t(i)] = address;
            ResultEdits[size_t(i)] = result;
        }
        grid->setColumnStretch(2, 1);
        // The stretch below the last row keeps the rows at the top of the group.
        grid->setRowStretch(AddressCount / 2 + 1, 1);
        layout->addWidget(group, 0, Qt::AlignTop);
    }
    GoButton = PageKit::Button(this, "GoButton", "GO!");
    GoButton->setAccessibleDescription("Stream the addresses entered");
    // Rebuilding the stream comes with the stream setup; until then the button stays off.
    GoButton->setEnabled(false);
    layout->addWidget(GoButton, 0, Qt::AlignBottom);
}
