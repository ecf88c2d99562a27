#pragma once

#include "platform/Accessibility.h"
#include "platform/fake/FakeJournal.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Elements with attribute tables and actions, held in memory. Reads, writes and actions go through the
// journal (as "ax.get <element> <name>", "ax.set <element> <name> <value>", "ax.perform <element> <action>",
// "ax.app <pid>"), so a failure rule can make any of them fail.
class FakeAccessibility : public Accessibility {
public:
    static constexpr Size unlimited{std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::infinity()};

    explicit FakeAccessibility(FakeJournal& journal)
        : journal_(journal) {}

    // A new element without attributes; label names it in the journal.
    AXElement addElement(std::string label);
    // The element of the application with that process id ("app<pid>"), made on first use; no journal entry.
    AXElement applicationOf(ProcessId pid);
    void removeElement(const AXElement& element);
    std::optional<AXElement> elementLabelled(std::string_view label) const;
    std::string label(const AXElement& element) const;

    // Defines an attribute; without a value, a read answers AXError::noValue. A write to an attribute that
    // is not settable answers AXError::attributeUnsupported and changes nothing.
    void define(const AXElement& element, std::string_view name, std::optional<AXValue> value,
                bool settable = true);
    void undefine(const AXElement& element, std::string_view name);
    // Performing the action answers result.
    void defineAction(const AXElement& element, std::string_view action, AXError result = AXError::success);
    // A window that keeps its size within limits: written sizes are clamped into them.
    void setSizeLimits(const AXElement& element, Size minimum, Size maximum = unlimited);
    // The attribute's value as a test sees it, without a journal entry.
    std::optional<AXValue> value(const AXElement& element, std::string_view name) const;

    AXElement applicationElement(ProcessId pid) override;
    AXResult<AXValue> attribute(const AXElement& element, std::string_view name) override;
    AXError setAttribute(const AXElement& element, std::string_view name, const AXValue& value) override;
    AXError performAction(const AXElement& element, std::string_view action) override;

private:
    struct Attribute {
        std::optional<AXValue> value;
        bool settable = true;
    };
    struct Element {
        std::string label;
        std::map<std::string, Attribute, std::less<>> attributes;
        std::map<std::string, AXError, std::less<>> actions;
        Size minimumSize;
        Size maximumSize = unlimited;
    };

    std::string describe(const AXValue& value) const;
    Element* find(const AXElement& element);
    const Element* find(const AXElement& element) const;
    Attribute* findAttribute(const AXElement& element, std::string_view name);
    AXValue limited(const Element& element, std::string_view name, const AXValue& value) const;

    FakeJournal& journal_;
    std::map<std::uint64_t, Element> elements_;
    std::map<ProcessId, AXElement> applications_;
    std::uint64_t nextId_ = 1;
};

} // namespace fw
