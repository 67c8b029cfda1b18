// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads the running Windows build over UI Automation, as Narrator and NVDA
// read programs, and checks what reader.table says a reader must find (the
// table the Linux check, atspi_check.py, reads too): the window's name and
// automation id, its children in order with their control types, names and
// descriptions, the sliders, what is read of the lamps and marks after each
// press, where Tab moves the focus, which controls are said to be off the
// screen while the window is collapsed and once it is widened, and that no
// element that shows is without a name.
//
//   uia_check.exe reader.table
//
// Made for Wine 10, which implements the tree and the focus-changed events
// but no control patterns, no property-changed events and no string property
// conditions. So a control is pressed by a click at the centre of its
// bounding rectangle, what changed is read again after the press rather than
// heard, and elements are matched by reading their names. With a newer Wine
// (or on Windows) the check could instead press through the Invoke pattern
// (and Toggle for the check box), read each slider's value and range through
// RangeValue, and hear each phase in the name-changed events
// (UIA_NamePropertyId through AddPropertyChangedEventHandler), as the Linux
// check hears AT-SPI's.
//
// Built with MinGW-w64, statically, so that it runs beside rukatto.exe with
// nothing more.
#include <windows.h>

#include <oleauto.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Debian 12's MinGW-w64 headers declare none of UI Automation's client
// interfaces (its uiautomationclient.h holds only the type library's id). The
// ones this check calls are declared here as Windows' UIAutomationClient.idl
// lays them out; a method it never calls keeps its place in the table as a
// placeholder.
namespace uia {

struct Element;
struct ElementArray;
struct Condition : IUnknown
{};
struct FocusChangedEventHandler;

#define UIA_UNUSED(n) virtual HRESULT STDMETHODCALLTYPE unused##n() = 0

struct TreeWalker : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(Element *element, Element **parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(Element *element, Element **first) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElement(Element *element, Element **last) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(Element *element, Element **next) = 0;
};

struct Element : IUnknown
{
    UIA_UNUSED(SetFocus);
    UIA_UNUSED(GetRuntimeId);
    UIA_UNUSED(FindFirst);
    virtual HRESULT STDMETHODCALLTYPE FindAll(int scope, Condition *condition, ElementArray **found) = 0;
    UIA_UNUSED(FindFirstBuildCache);
    UIA_UNUSED(FindAllBuildCache);
    UIA_UNUSED(BuildUpdatedCache);
    UIA_UNUSED(GetCurrentPropertyValue);
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(int propertyId, BOOL ignoreDefault, VARIANT *value) = 0;
    UIA_UNUSED(GetCachedPropertyValue);
    UIA_UNUSED(GetCachedPropertyValueEx);
    UIA_UNUSED(GetCurrentPatternAs);
    UIA_UNUSED(GetCachedPatternAs);
    UIA_UNUSED(GetCurrentPattern);
    UIA_UNUSED(GetCachedPattern);
    UIA_UNUSED(GetCachedParent);
    UIA_UNUSED(GetCachedChildren);
    UIA_UNUSED(get_CurrentProcessId);
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int *type) = 0;
    UIA_UNUSED(get_CurrentLocalizedControlType);
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR *name) = 0;
    UIA_UNUSED(get_CurrentAcceleratorKey);
    UIA_UNUSED(get_CurrentAccessKey);
    UIA_UNUSED(get_CurrentHasKeyboardFocus);
    UIA_UNUSED(get_CurrentIsKeyboardFocusable);
    UIA_UNUSED(get_CurrentIsEnabled);
    UIA_UNUSED(get_CurrentAutomationId);
    UIA_UNUSED(get_CurrentClassName);
    UIA_UNUSED(get_CurrentHelpText);
    UIA_UNUSED(get_CurrentCulture);
    UIA_UNUSED(get_CurrentIsControlElement);
    UIA_UNUSED(get_CurrentIsContentElement);
    UIA_UNUSED(get_CurrentIsPassword);
    UIA_UNUSED(get_CurrentNativeWindowHandle);
    UIA_UNUSED(get_CurrentItemType);
    UIA_UNUSED(get_CurrentIsOffscreen);
    UIA_UNUSED(get_CurrentOrientation);
    UIA_UNUSED(get_CurrentFrameworkId);
    UIA_UNUSED(get_CurrentIsRequiredForForm);
    UIA_UNUSED(get_CurrentItemStatus);
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT *rect) = 0;
};

struct ElementArray : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE get_Length(int *length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, Element **element) = 0;
};

struct FocusChangedEventHandler : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(Element *sender) = 0;
};

struct Automation : IUnknown
{
    UIA_UNUSED(CompareElements);
    UIA_UNUSED(CompareRuntimeIds);
    UIA_UNUSED(GetRootElement);
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, Element **element) = 0;
    UIA_UNUSED(ElementFromPoint);
    UIA_UNUSED(GetFocusedElement);
    UIA_UNUSED(GetRootElementBuildCache);
    UIA_UNUSED(ElementFromHandleBuildCache);
    UIA_UNUSED(ElementFromPointBuildCache);
    UIA_UNUSED(GetFocusedElementBuildCache);
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(Condition *condition, TreeWalker **walker) = 0;
    UIA_UNUSED(get_ControlViewWalker);
    UIA_UNUSED(get_ContentViewWalker);
    UIA_UNUSED(get_RawViewWalker);
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(Condition **condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition(Condition **condition) = 0;
    UIA_UNUSED(get_ContentViewCondition);
    UIA_UNUSED(CreateCacheRequest);
    UIA_UNUSED(CreateTrueCondition);
    UIA_UNUSED(CreateFalseCondition);
    UIA_UNUSED(CreatePropertyCondition);
    UIA_UNUSED(CreatePropertyConditionEx);
    UIA_UNUSED(CreateAndCondition);
    UIA_UNUSED(CreateAndConditionFromArray);
    UIA_UNUSED(CreateAndConditionFromNativeArray);
    UIA_UNUSED(CreateOrCondition);
    UIA_UNUSED(CreateOrConditionFromArray);
    UIA_UNUSED(CreateOrConditionFromNativeArray);
    UIA_UNUSED(CreateNotCondition);
    UIA_UNUSED(AddAutomationEventHandler);
    UIA_UNUSED(RemoveAutomationEventHandler);
    UIA_UNUSED(AddPropertyChangedEventHandlerNativeArray);
    UIA_UNUSED(AddPropertyChangedEventHandler);
    UIA_UNUSED(RemovePropertyChangedEventHandler);
    UIA_UNUSED(AddStructureChangedEventHandler);
    UIA_UNUSED(RemoveStructureChangedEventHandler);
    virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler(IUnknown *cacheRequest,
                                                                  FocusChangedEventHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler(FocusChangedEventHandler *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;
};

#undef UIA_UNUSED

constexpr CLSID CUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID IID_Automation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID IID_FocusChangedEventHandler = {0xc270f6b5,
                                              0x5c69,
                                              0x4290,
                                              {0x97, 0x45, 0x7a, 0x7f, 0x97, 0x16, 0x94, 0x68}};

constexpr int TreeScope_Children = 2;
constexpr int AutomationIdPropertyId = 30011;
constexpr int IsOffscreenPropertyId = 30022;
constexpr int FullDescriptionPropertyId = 30159;

constexpr int ButtonControlType = 50000;
constexpr int CheckBoxControlType = 50002;
constexpr int SliderControlType = 50015;
constexpr int TextControlType = 50020;
constexpr int GroupControlType = 50026;
constexpr int WindowControlType = 50032;

} // namespace uia

namespace {

// A COM pointer released when it goes.
template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(const Ref &other) : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    Ref &operator=(const Ref &other)
    {
        Ref copy(other);
        std::swap(m_p, copy.m_p);
        return *this;
    }
    ~Ref()
    {
        if (m_p)
            m_p->Release();
    }
    T **out() { return &m_p; }
    T *operator->() const { return m_p; }
    T *get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

// A BSTR's text, the BSTR freed.
std::wstring take(BSTR text)
{
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

void say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::vector<std::string> failures;

void fail(const std::string &what)
{
    failures.push_back(what);
}

template <typename T>
std::string shown(const std::vector<T> &items)
{
    std::string out = "[";
    for (const T &item : items)
        out += (out.size() > 1 ? ", \"" : "\"") + item + "\"";
    return out + "]";
}

void check(const std::string &what, const std::string &actual, const std::string &expected)
{
    if (actual != expected)
        fail(what + ":\n    got      \"" + actual + "\"\n    expected \"" + expected + "\"");
}

void check(const std::string &what, const std::vector<std::string> &actual, const std::vector<std::string> &expected)
{
    if (actual != expected)
        fail(what + ":\n    got      " + shown(actual) + "\n    expected " + shown(expected));
}

// reader.table: each line's fields by kind, in order.
using Table = std::vector<std::pair<std::string, std::vector<std::string>>>;

Table readTable(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        say(std::string("no table at ") + path);
        std::exit(2);
    }
    Table table;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        const std::string kind = fields.front();
        fields.erase(fields.begin());
        table.emplace_back(kind, fields);
    }
    return table;
}

std::vector<std::vector<std::string>> rows(const Table &table, const std::string &kind)
{
    std::vector<std::vector<std::string>> out;
    for (const auto &[k, fields] : table) {
        if (k == kind)
            out.push_back(fields);
    }
    return out;
}

// The table's types, by UI Automation's control type.
std::string typeName(int controlType)
{
    switch (controlType) {
    case uia::TextControlType:
        return "text";
    case uia::ButtonControlType:
        return "button";
    case uia::GroupControlType:
        return "group";
    case uia::CheckBoxControlType:
        return "checkbox";
    case uia::SliderControlType:
        return "slider";
    case uia::WindowControlType:
        return "window";
    default:
        return "<control type " + std::to_string(controlType) + ">";
    }
}

// What the check reads of an element. Wine 10 answers some of the getters
// (the name, the control type, the rectangle) and for the rest only
// GetCurrentPropertyValueEx (GetCurrentPropertyValue and the other getters
// are stubs there).
struct Read
{
    Ref<uia::Element> element;

    std::string name() const
    {
        BSTR text = nullptr;
        element->get_CurrentName(&text);
        return utf8(take(text));
    }
    std::string type() const
    {
        int type = 0;
        element->get_CurrentControlType(&type);
        return typeName(type);
    }
    RECT rect() const
    {
        RECT rect{};
        element->get_CurrentBoundingRectangle(&rect);
        return rect;
    }
    std::string text(int propertyId) const
    {
        VARIANT value;
        VariantInit(&value);
        std::string out;
        if (SUCCEEDED(element->GetCurrentPropertyValueEx(propertyId, FALSE, &value)) && value.vt == VT_BSTR)
            out = utf8(std::wstring(value.bstrVal, SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return out;
    }
    std::string automationId() const { return text(uia::AutomationIdPropertyId); }
    // Where Qt puts the accessible description.
    std::string description() const { return text(uia::FullDescriptionPropertyId); }
    bool offscreen() const
    {
        VARIANT value;
        VariantInit(&value);
        bool offscreen = false;
        if (SUCCEEDED(element->GetCurrentPropertyValueEx(uia::IsOffscreenPropertyId, FALSE, &value))
            && value.vt == VT_BOOL)
            offscreen = value.boolVal != VARIANT_FALSE;
        VariantClear(&value);
        return offscreen;
    }
};

std::vector<Read> children(uia::Automation *automation, const Read &parent)
{
    Ref<uia::Condition> controls;
    automation->get_ControlViewCondition(controls.out());
    Ref<uia::ElementArray> found;
    std::vector<Read> out;
    if (FAILED(parent.element->FindAll(uia::TreeScope_Children, controls.get(), found.out())) || !found)
        return out;
    int length = 0;
    found->get_Length(&length);
    for (int i = 0; i < length; ++i) {
        Read child;
        found->GetElement(i, child.element.out());
        out.push_back(child);
    }
    return out;
}

// The elements below element in the raw view that are on screen and have no
// name, each as its path of control types.
void nameless(uia::TreeWalker *walker, uia::Element *element, const std::string &path, std::vector<std::string> &found)
{
    Ref<uia::Element> child;
    walker->GetFirstChildElement(element, child.out());
    while (child) {
        const Read read{child};
        const std::string here = path + "/" + read.type();
        if (!read.offscreen() && read.name().empty())
            found.push_back(here);
        nameless(walker, child.get(), here, found);
        Ref<uia::Element> next;
        walker->GetNextSiblingElement(child.get(), next.out());
        child = next;
    }
}

std::vector<std::string> namelessShown(uia::Automation *automation, const Read &window)
{
    Ref<uia::Condition> raw;
    automation->get_RawViewCondition(raw.out());
    Ref<uia::TreeWalker> walker;
    automation->CreateTreeWalker(raw.get(), walker.out());
    std::vector<std::string> found;
    if (walker)
        nameless(walker.get(), window.element.get(), "", found);
    return found;
}

void sendInput(std::initializer_list<INPUT> inputs)
{
    std::vector<INPUT> list(inputs);
    SendInput(UINT(list.size()), list.data(), sizeof(INPUT));
}

// A press as a person's: a click at the centre of the element's bounding
// rectangle (Wine 10 gives no Invoke pattern to press it by).
void click(const Read &element)
{
    const RECT r = element.rect();
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    sendInput({down});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sendInput({up});
}

void pressTab()
{
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = VK_TAB;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    sendInput({down, up});
}

// Waits until done() or timeout, trying every 50 ms; whether it came.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The names of what gains the keyboard focus, as UI Automation tells them
// (on a thread of its own).
class FocusNames : public uia::FocusChangedEventHandler
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (iid == IID_IUnknown || iid == uia::IID_FocusChangedEventHandler) {
            *object = static_cast<uia::FocusChangedEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(uia::Element *sender) override
    {
        BSTR name = nullptr;
        if (sender)
            sender->get_CurrentName(&name);
        const std::string text = utf8(take(name));
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_names.push_back(text);
        return S_OK;
    }

    std::vector<std::string> names()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_names;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_names.clear();
    }

private:
    std::atomic<ULONG> m_refs{1};
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

std::string yesNo(bool yes)
{
    return yes ? "yes" : "no";
}

void checkOffscreen(const std::vector<Read> &kids, const Table &table, size_t column, const std::string &when)
{
    for (const auto &row : rows(table, "offscreen")) {
        bool found = false;
        for (const Read &kid : kids) {
            if (kid.type() == row[0] && kid.name() == row[1]) {
                check("IsOffscreen of " + row[0] + " \"" + row[1] + "\" " + when, yesNo(kid.offscreen()),
                      row[2 + column]);
                found = true;
                break;
            }
        }
        if (!found)
            fail("no " + row[0] + " \"" + row[1] + "\" " + when);
    }
}

std::vector<std::string> firstNames(const std::vector<Read> &kids, size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count && i < kids.size(); ++i)
        names.push_back(kids[i].name());
    return names;
}

int run(const char *tablePath)
{
    const Table table = readTable(tablePath);
    const auto window = rows(table, "window").at(0);

    Ref<uia::Automation> automation;
    HRESULT hr = CoCreateInstance(uia::CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, uia::IID_Automation,
                                  reinterpret_cast<void **>(automation.out()));
    if (FAILED(hr) || !automation) {
        say("CoCreateInstance(CLSID_CUIAutomation) failed: " + std::to_string(hr));
        return 2;
    }

    HWND hwnd = nullptr;
    const std::wstring title = wide(window[0]);
    if (!waitFor([&] { return (hwnd = FindWindowW(nullptr, title.c_str())) && IsWindowVisible(hwnd); }, 60000)) {
        say("no window \"" + window[0] + "\"");
        return 2;
    }
    const auto shownAt = std::chrono::steady_clock::now();
    Read form;
    automation->ElementFromHandle(hwnd, form.element.out());
    if (!form.element) {
        say("ElementFromHandle gave nothing");
        return 2;
    }
    // The first read: until it shows everything, the tree may still be coming.
    std::vector<Read> kids;
    const size_t expectedChildren = rows(table, "child").size();
    waitFor([&] { return (kids = children(automation.get(), form)).size() >= expectedChildren; }, 5000);

    if (kids.size() != expectedChildren) {
        say("the window has " + std::to_string(kids.size()) + " children, not the table's "
            + std::to_string(expectedChildren) + "; the presses cannot follow");
        return 1;
    }

    // The presses, the mode's first, before anything else is read: the
    // signal's first automatic step comes 10 s after the start, and a switch
    // that lands on it reads one phase ahead. What they change is read first
    // (and checked below as the window's first children).
    std::vector<std::string> before = firstNames(kids, 5);
    const std::vector<std::string> initial = before;
    say("What a reader reads after each press:");
    bool first = true;
    for (const auto &step : rows(table, "step")) {
        const std::vector<std::string> after(step.begin() + 1, step.end());
        const Read *button = nullptr;
        for (const Read &kid : kids) {
            if (kid.type() == "button" && kid.name() == step[0]) {
                button = &kid;
                break;
            }
        }
        if (!button) {
            fail("no button \"" + step[0] + "\" to press");
            break;
        }
        click(*button);
        if (first) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                  - shownAt);
            say("  (pressed " + std::to_string(ms.count()) + " ms after the window showed)");
            first = false;
        }
        // Wine 10 sends no property-changed events: the names are read again
        // until they show the press, for at most 3 s.
        std::vector<std::string> now;
        waitFor([&] { return (now = firstNames(kids, 5)) == after; }, 3000);
        std::string changed;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
            if (now[i] != before[i])
                changed += (changed.empty() ? "" : " / ") + now[i];
        }
        say("  " + step[0] + ": " + changed);
        check("read after pressing \"" + step[0] + "\"", now, after);
        before = after;
    }

    check("the window's type", form.type(), "window");
    check("the window's name", form.name(), window[0]);
    check("the window's AutomationId", form.automationId(), window[1]);
    std::vector<std::string> actual, expected;
    for (size_t i = 0; i < kids.size(); ++i)
        actual.push_back(kids[i].type() + " " + (i < initial.size() ? initial[i] : kids[i].name()) + " | "
                         + kids[i].description());
    for (const auto &row : rows(table, "child"))
        expected.push_back(row[0] + " " + row[1] + " | " + row[2]);
    check("the window's children (type name | description)", actual, expected);

    say("The tree as a reader finds it (collapsed):");
    say("window " + form.name() + " (AutomationId " + form.automationId() + ")");
    for (const Read &kid : kids) {
        const RECT r = kid.rect();
        const std::string description = kid.description();
        say("  " + kid.type() + " " + kid.name() + (description.empty() ? "" : " | " + description) + " at x "
            + std::to_string(r.left) + "-" + std::to_string(r.right) + (kid.offscreen() ? " (offscreen)" : ""));
    }
    std::vector<std::string> sliders;
    for (const Read &kid : kids) {
        if (kid.type() != "group")
            continue;
        for (const Read &inside : children(automation.get(), kid)) {
            say("    " + inside.type() + " " + inside.name() + (inside.offscreen() ? " (offscreen)" : ""));
            if (inside.type() == "slider")
                sliders.push_back(inside.name() + " | " + inside.description());
        }
    }
    expected.clear();
    for (const auto &row : rows(table, "slider"))
        expected.push_back(row[0] + " | " + row[1]);
    check("the sliders (name | description)", sliders, expected);
    checkOffscreen(kids, table, 0, "while the window is collapsed");
    check("elements on screen without a name (collapsed)", namelessShown(automation.get(), form),
          std::vector<std::string>());

    // The keyboard's way through the window, from the last button clicked,
    // which has the focus; the settings lie outside the collapsed window,
    // and Tab still reaches them.
    FocusNames focus;
    if (FAILED(automation->AddFocusChangedEventHandler(nullptr, &focus)))
        fail("AddFocusChangedEventHandler failed");
    say("Where Tab moves the focus:");
    for (const auto &row : rows(table, "focus")) {
        focus.clear();
        pressTab();
        waitFor([&] { return !focus.names().empty(); }, 3000);
        const std::vector<std::string> names = focus.names();
        say("  " + (names.empty() ? std::string("(no focus event)") : names.back()));
        check("focus after Tab", names.empty() ? std::string() : names.back(), row[0]);
    }
    automation->RemoveFocusChangedEventHandler(&focus);

    for (const Read &kid : kids) {
        if (kid.type() == "button" && kid.name() == "せってい") {
            click(kid);
            break;
        }
    }
    waitFor(
        [&] {
            for (const Read &kid : kids) {
                if (kid.offscreen())
                    return false;
            }
            return true;
        },
        3000);
    say("Once せってい has widened the window:");
    for (const Read &kid : kids)
        say("  " + kid.type() + " " + kid.name() + (kid.offscreen() ? " (offscreen)" : ""));
    checkOffscreen(kids, table, 1, "once the window is widened");
    check("elements on screen without a name (widened)", namelessShown(automation.get(), form),
          std::vector<std::string>());

    automation->RemoveAllEventHandlers();
    if (!failures.empty()) {
        say("\nFAILED:");
        for (const std::string &f : failures)
            say(f);
        return 1;
    }
    say("\nAll checks passed.");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        say("usage: uia_check.exe reader.table");
        return 2;
    }
    // The multithreaded apartment: focus-changed events then come on a
    // thread of UI Automation's while this one reads and waits.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const int result = run(argv[1]);
    CoUninitialize();
    return result;
}
