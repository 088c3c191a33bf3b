#pragma once
// A scriptable HID layer for link tests: devices that record what is written to them,
// answer on the exchange path from a script or a callback, and a controller that plugs,
// unplugs, delivers input reports to the data handler and counts releases.

#include "link/hid/HidBackend.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace FakeHid {

using Report = std::vector<uint8_t>;

class FakeDevice final : public Hid::IHidDevice {
public:
    FakeDevice(uint16_t vid, uint16_t pid, QString product, QString serial, int inLen = 65, int outLen = 65)
        : Vid(vid), Pid(pid), Product(std::move(product)), Serial(std::move(serial)), InLen(inLen), OutLen(outLen)
    {
    }

    // Identity and capabilities; tests may change them before the device is enumerated.
    uint16_t Vid;
    uint16_t Pid;
    QString Product;
    QString Serial;
    int InLen;
    int OutLen;
    bool Plugged = true;

    // Scripting. Replier sees every written report (report ID first) and returns the
    // reports to put on the exchange path; without one, the next scripted batch is released
    // on each write.
    std::function<std::vector<Report>(const Report &written)> Replier;
    std::deque<std::vector<Report>> ScriptedReplies;
    bool FailFlush = false;
    bool FailWrite = false;

    // What happened.
    std::vector<Report> Written;
    std::deque<Report> ReadQueue; // the exchange path's pending input reports
    int FlushCalls = 0;
    int ReadCalls = 0;
    int TimedOutReads = 0;

    // Release one batch of replies on the next write.
    void ScriptReply(std::vector<Report> batch) { ScriptedReplies.push_back(std::move(batch)); }
    void ScriptReply(Report reply) { ScriptedReplies.push_back({std::move(reply)}); }
    // Put a report on the exchange path now (a flush drops it).
    void PushInput(Report report) { ReadQueue.push_back(std::move(report)); }

    // An input report, report ID 0 first, padded to the input report length:
    // [0, toolId << 4 | type, msgId, 0, data...].
    Report MakeReply(uint8_t msgId, uint8_t type = 0x0, uint8_t toolId = 0, std::initializer_list<uint8_t> data = {}) const
    {
        Report r(static_cast<size_t>(std::max(InLen, 4 + static_cast<int>(data.size()))), 0);
        r[1] = static_cast<uint8_t>((toolId << 4) | (type & 0x0F));
        r[2] = msgId;
        std::copy(data.begin(), data.end(), r.begin() + 4);
        return r;
    }
    // The reply to a written report that echoes its message ID, with optional data from offset 4.
    Report ReplyTo(const Report &written, std::initializer_list<uint8_t> data = {}, uint8_t toolId = 0) const
    {
        return MakeReply(written.size() > 1 ? written[1] : 0, 0x0, toolId, data);
    }
    // The written reports from offset 1 on (message ID, code, count, parameters), cut to n bytes.
    Report WrittenBody(size_t index, size_t n) const
    {
        const Report &w = Written.at(index);
        Report out(n, 0);
        for (size_t i = 0; i < n && i + 1 < w.size(); ++i)
            out[i] = w[i + 1];
        return out;
    }

    uint16_t VendorID() const override { return Vid; }
    uint16_t ProductID() const override { return Pid; }
    QString ProductName() const override { return Product; }
    QString SerialNumber() const override { return Serial; }
    int InputReportLength() const override { return InLen; }
    int OutputReportLength() const override { return OutLen; }
    bool IsPluggedIn() const override { return Plugged; }

    bool FlushQueue() override
    {
        ++FlushCalls;
        if (FailFlush || !Plugged)
            return false;
        ReadQueue.clear();
        return true;
    }

    bool WriteReport(const uint8_t *data, int length) override
    {
        if (FailWrite || !Plugged || length <= 0)
            return false;
        Written.emplace_back(data, data + length);
        std::vector<Report> replies;
        if (Replier) {
            replies = Replier(Written.back());
        } else if (!ScriptedReplies.empty()) {
            replies = std::move(ScriptedReplies.front());
            ScriptedReplies.pop_front();
        }
        for (Report &r : replies)
            ReadQueue.push_back(std::move(r));
        return true;
    }

    // An empty queue waits out the timeout on the program's clock, so a fake clock shows it.
    int ReadReport(uint8_t *buffer, int length, int timeoutMs) override
    {
        ++ReadCalls;
        if (!Plugged)
            return -1;
        if (ReadQueue.empty()) {
            ++TimedOutReads;
            Platform::Sleep(timeoutMs);
            return 0;
        }
        Report r = std::move(ReadQueue.front());
        ReadQueue.pop_front();
        const int n = std::min(length, static_cast<int>(r.size()));
        std::memcpy(buffer, r.data(), static_cast<size_t>(n));
        return n;
    }
};

class FakeController final : public Hid::IHidController {
public:
    ~FakeController() override = default;

    // Attach a device without raising anything; it is enumerated from now on.
    FakeDevice *Add(uint16_t vid, uint16_t pid, const QString &product = QString(), const QString &serial = QString(),
                    int inLen = 65, int outLen = 65)
    {
        FOwned.push_back(std::make_unique<FakeDevice>(vid, pid, product, serial, inLen, outLen));
        return FOwned.back().get();
    }
    // Attach and announce it as the platform does: arrival, then change.
    FakeDevice *Plug(uint16_t vid, uint16_t pid, const QString &product = QString(), const QString &serial = QString(),
                     int inLen = 65, int outLen = 65)
    {
        FakeDevice *d = Add(vid, pid, product, serial, inLen, outLen);
        RaiseArrival();
        RaiseChange();
        return d;
    }
    // Detach: no longer enumerated, reads and writes fail; the object lives until Release.
    void Unplug(FakeDevice *d, bool announce = true)
    {
        d->Plugged = false;
        CheckedOut.erase(std::remove(CheckedOut.begin(), CheckedOut.end(), d), CheckedOut.end());
        if (announce)
            RaiseChange();
    }
    void RaiseChange() { if (OnDeviceChange) OnDeviceChange(); }
    void RaiseArrival() { if (OnArrival) OnArrival(); }

    // Hand one input report (report ID first) to the data handler, as the read thread would.
    // false when the device is not checked out or nobody listens.
    bool Deliver(FakeDevice *d, const uint8_t *report, int length)
    {
        if (length < 1 || !OnData || !IsCheckedOut(d))
            return false;
        OnData(d, report[0], report + 1, static_cast<uint16_t>(length - 1));
        return true;
    }
    bool Deliver(FakeDevice *d, const Report &report) { return Deliver(d, report.data(), static_cast<int>(report.size())); }

    bool IsCheckedOut(const FakeDevice *d) const
    {
        return std::find(CheckedOut.begin(), CheckedOut.end(), d) != CheckedOut.end();
    }
    bool IsAlive(const Hid::IHidDevice *d) const
    {
        return std::any_of(FOwned.begin(), FOwned.end(), [d](const auto &p) { return p.get() == d; });
    }

    bool FailCheckOut = false;
    int EnumerateCalls = 0;
    int ReleaseCount = 0;
    std::vector<const void *> Released; // addresses only: the objects are gone
    // Also told of each release; outlives the controller when the test owns the callee.
    std::function<void(const void *device)> OnRelease;
    std::vector<FakeDevice *> CheckedOut;

    std::vector<Hid::IHidDevice *> Enumerate() override
    {
        ++EnumerateCalls;
        std::vector<Hid::IHidDevice *> out;
        for (const auto &d : FOwned)
            if (d->Plugged)
                out.push_back(d.get());
        return out;
    }
    bool CheckOut(Hid::IHidDevice *device) override
    {
        auto *d = Find(device);
        if (FailCheckOut || !d || !d->Plugged)
            return false;
        if (!IsCheckedOut(d))
            CheckedOut.push_back(d);
        return true;
    }
    // Frees the object, so a later use shows up under the address sanitizer.
    void Release(Hid::IHidDevice *device) override
    {
        ++ReleaseCount;
        Released.push_back(device);
        if (OnRelease)
            OnRelease(device);
        auto *d = Find(device);
        if (!d)
            return;
        CheckedOut.erase(std::remove(CheckedOut.begin(), CheckedOut.end(), d), CheckedOut.end());
        FOwned.erase(std::remove_if(FOwned.begin(), FOwned.end(), [d](const auto &p) { return p.get() == d; }),
                     FOwned.end());
    }

private:
    FakeDevice *Find(Hid::IHidDevice *device) const
    {
        for (const auto &p : FOwned)
            if (p.get() == device)
                return p.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<FakeDevice>> FOwned;
};

} // namespace FakeHid
