// The udev rule and the AppStream metainfo name the tools the device list accepts:
// every accepted vendor/product pair and nothing else, and, for the USB device nodes,
// the tools in firmware update mode.
#include "link/TolvexDevList.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>
#include <fnmatch.h>

namespace {

QString ReadFile(const char *path)
{
    QFile f(QString::fromUtf8(path));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// udev compares an attribute with a glob, or with several separated by '|'.
struct TGlobs {
    std::vector<QByteArray> Alternatives;
    TGlobs() = default;
    explicit TGlobs(const QString &patterns)
    {
        for (const QString &p : patterns.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            Alternatives.push_back(p.toLatin1());
    }
    bool Matches(const char *value) const
    {
        for (const QByteArray &p : Alternatives)
            if (fnmatch(p.constData(), value, 0) == 0)
                return true;
        return false;
    }
};

struct TRule {
    QString Line, Subsystem;
    TGlobs Vendor, Product;
    // sysfs shows the IDs as four lower-case hexadecimal digits.
    bool Opens(const char *subsystem, uint16_t vid, uint16_t pid) const
    {
        char v[8], p[8];
        std::snprintf(v, sizeof v, "%04x", vid);
        std::snprintf(p, sizeof p, "%04x", pid);
        return Subsystem == QLatin1String(subsystem) && Vendor.Matches(v) && Product.Matches(p);
    }
};

std::vector<TRule> Rules()
{
    std::vector<TRule> rules;
    static const QRegularExpression key(QStringLiteral(R"re((SUBSYSTEM|ATTRS?\{idVendor\}|ATTRS?\{idProduct\})=="([^"]*)")re"));
    for (const QString &line : ReadFile(KVR731_UDEV_RULE).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        TRule r{line, {}, {}, {}};
        for (auto it = key.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == QLatin1String("SUBSYSTEM"))
                r.Subsystem = m.captured(2);
            else if (m.captured(1).endsWith(QLatin1String("{idVendor}")))
                r.Vendor = TGlobs(m.captured(2));
            else
                r.Product = TGlobs(m.captured(2));
        }
        rules.push_back(r);
    }
    return rules;
}

bool Opens(const std::vector<TRule> &rules, const char *subsystem, uint16_t vid, uint16_t pid)
{
    for (const TRule &r : rules)
        if (r.Opens(subsystem, vid, pid))
            return true;
    return false;
}

const uint16_t Vendors[] = {0x2150, 0x0483, 0x04D8, 0x2151, 0x1234};

TEST(ToolRulesTest, HidrawRuleCoversExactlyTheAcceptedTools)
{
    const std::vector<TRule> rules = Rules();
    ASSERT_FALSE(rules.empty());
    for (const uint16_t vid : Vendors)
        for (uint32_t pid = 0; pid <= 0xFFFF; ++pid)
            ASSERT_EQ(Opens(rules, "hidraw", vid, uint16_t(pid)), TTolvexDevList::IsAcceptedTool(vid, uint16_t(pid)))
                << std::hex << vid << ":" << pid;
}

// Each rule only lets the logged-in user in; no mode, group or program.
TEST(ToolRulesTest, RulesOnlyGrantTheSeatUserAccess)
{
    for (const TRule &r : Rules()) {
        EXPECT_TRUE(r.Subsystem == QLatin1String("hidraw") || r.Subsystem == QLatin1String("usb")) << r.Line.toStdString();
        EXPECT_FALSE(r.Vendor.Alternatives.empty() || r.Product.Alternatives.empty()) << r.Line.toStdString();
        EXPECT_TRUE(r.Line.trimmed().endsWith(QLatin1String(", TAG+=\"uaccess\""))) << r.Line.toStdString();
        EXPECT_EQ(r.Line.count(QLatin1Char('=')) - 2 * r.Line.count(QLatin1String("==")), 1) << r.Line.toStdString();
    }
}

// The metainfo announces what the rule opens: the tools and their firmware update mode.
TEST(ToolRulesTest, MetainfoProvidesWhatTheRuleOpens)
{
    const std::vector<TRule> rules = Rules();
    static const QRegularExpression tag(QStringLiteral("<modalias>([^<]*)</modalias>"));
    TGlobs provided;
    for (auto it = tag.globalMatch(ReadFile(KVR731_METAINFO)); it.hasNext();)
        provided.Alternatives.push_back(it.next().captured(1).toLatin1());
    ASSERT_FALSE(provided.Alternatives.empty());
    for (const uint16_t vid : Vendors)
        for (uint32_t pid = 0; pid <= 0xFFFF; ++pid) {
            // A USB device's modalias: upper-case IDs, then device release and classes.
            char alias[64];
            std::snprintf(alias, sizeof alias, "usb:v%04Xp%04Xd0100dc00dsc00dp00ic03isc00ip00in00", vid, pid);
            const bool expected =
                TTolvexDevList::IsAcceptedTool(vid, uint16_t(pid)) || Opens(rules, "usb", vid, uint16_t(pid));
            ASSERT_EQ(provided.Matches(alias), expected) << alias;
        }
}

} // namespace
