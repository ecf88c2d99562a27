/*
 * Keeps elements in memory, keyed by ids that are handed out from 1 upward and never reused. Each
 * element has a label, an attribute table, an action table and size limits. Test-side calls such
 * as addElement, define and value read or change the tables directly and record nothing. The
 * Accessibility overrides first record a journal entry built from the element's label, return the
 * journal's failure if one comes back, and only then look the element up. Application elements are
 * made lazily for each process id, and made again if they were removed.
 */
#include "platform/fake/FakeAccessibility.h"

#include "base/Overloaded.h"
#include "platform/AXNames.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace fw {

namespace {

// Booleans and numbers are one kind of value, as they are to the system.
bool sameKind(const AXValue& a, const AXValue& b) {
    // Values match when they hold the same variant alternative; otherwise the write passes only
    // when numberAsBool accepts both.
    return a.index() == b.index() || (numberAsBool(a) && numberAsBool(b));
}

// Clamps into [minimum, maximum], and the minimum wins if the two cross: limit(50, 100, 80) gives
// 100. With an infinite maximum, only the minimum binds.
double limit(double value, double minimum, double maximum) {
    return std::max(minimum, std::min(value, maximum));
}

} // namespace

AXElement FakeAccessibility::addElement(std::string label) {
    // Ids only grow, so a removed element's id is never given to a new element and a stale handle
    // stays invalid.
    const AXElement element{nextId_++};
    elements_[element.id].label = std::move(label);
    return element;
}

// Erasing an unknown id does nothing; applicationOf makes a new element for an application whose
// element was removed.
void FakeAccessibility::removeElement(const AXElement& element) {
    elements_.erase(element.id);
}

// The scan runs in id order, so when labels repeat the oldest element wins.
std::optional<AXElement> FakeAccessibility::elementLabelled(std::string_view label) const {
    for (const auto& [id, element] : elements_) {
        if (element.label == label) {
            return AXElement{id};
        }
    }
    return std::nullopt;
}

std::string FakeAccessibility::label(const AXElement& element) const {
    const Element* found = find(element);
    // A removed or unknown element is named "gone<id>", so journal lines about stale handles stay
    // distinct.
    return found ? found->label : fmt::format("gone{}", element.id);
}

void FakeAccessibility::define(const AXElement& element, std::string_view name, std::optional<AXValue> value,
                               bool settable) {
    // Ignored for an unknown element; redefining replaces the value and the settable flag
    // together.
    if (Element* found = find(element)) {
        found->attributes[std::string(name)] = {std::move(value), settable};
    }
}

void FakeAccessibility::undefine(const AXElement& element, std::string_view name) {
    if (Element* found = find(element)) {
        if (auto attribute = found->attributes.find(name); attribute != found->attributes.end()) {
            found->attributes.erase(attribute);
        }
    }
}

void FakeAccessibility::defineAction(const AXElement& element, std::string_view action, AXError result) {
    if (Element* found = find(element)) {
        // A later definition replaces the earlier result.
        found->actions[std::string(action)] = result;
    }
}

void FakeAccessibility::setSizeLimits(const AXElement& element, Size minimum, Size maximum) {
    if (Element* found = find(element)) {
        // The limits bind only later writes through setAttribute; a size that is already stored is
        // not clamped.
        found->minimumSize = minimum;
        found->maximumSize = maximum;
    }
}

std::optional<AXValue> FakeAccessibility::value(const AXElement& element, std::string_view name) const {
    const Element* found = find(element);
    if (!found) {
        return std::nullopt;
    }
    const auto attribute = found->attributes.find(name);
    // Reads the table without a journal entry or failure rules. An undefined attribute and one
    // defined without a value both answer nothing.
    return attribute == found->attributes.end() ? std::nullopt : attribute->second.value;
}

AXElement FakeAccessibility::applicationElement(ProcessId pid) {
    // The journal's answer is dropped because this call has no way to fail; it always returns an
    // element.
    journal_.record(fmt::format("ax.app {}", pid));
    return applicationOf(pid);
}

AXElement FakeAccessibility::applicationOf(ProcessId pid) {
    const auto known = applications_.find(pid);
    // A remembered element that has since been removed is replaced by a fresh one with a new id
    // under the same label.
    if (known != applications_.end() && find(known->second)) {
        return known->second;
    }
    const AXElement element = addElement(fmt::format("app{}", pid));
    applications_[pid] = element;
    return element;
}

AXResult<AXValue> FakeAccessibility::attribute(const AXElement& element, std::string_view name) {
    // The journal entry comes first, even for a removed element, so failure rules apply before any
    // lookup. After that the checks run in order: missing element, undefined attribute, attribute
    // without a value.
    if (const auto failure = journal_.record(fmt::format("ax.get {} {}", label(element), name))) {
        return tl::unexpected(*failure);
    }
    const Element* found = find(element);
    if (!found) {
        return tl::unexpected(AXError::invalidUIElement);
    }
    const auto attribute = found->attributes.find(name);
    if (attribute == found->attributes.end()) {
        return tl::unexpected(AXError::attributeUnsupported);
    }
    if (!attribute->second.value) {
        return tl::unexpected(AXError::noValue);
    }
    return *attribute->second.value;
}

AXError FakeAccessibility::setAttribute(const AXElement& element, std::string_view name,
                                        const AXValue& value) {
    if (const auto failure =
            journal_.record(fmt::format("ax.set {} {} {}", label(element), name, describe(value)))) {
        return *failure;
    }
    const Element* found = find(element);
    if (!found) {
        return AXError::invalidUIElement;
    }
    Attribute* attribute = findAttribute(element, name);
    // An undefined attribute and a read-only one answer alike, and neither changes.
    if (!attribute || !attribute->settable) {
        return AXError::attributeUnsupported;
    }
    // The kind is checked only against a present value, so an attribute defined without one
    // accepts a value of any kind.
    if (attribute->value && !sameKind(*attribute->value, value)) {
        return AXError::illegalArgument;
    }
    // With limits 200x100 to 800x600, a size write of 1000x50 stores 800x100.
    attribute->value = limited(*found, name, value);
    return AXError::success;
}

AXError FakeAccessibility::performAction(const AXElement& element, std::string_view action) {
    if (const auto failure = journal_.record(fmt::format("ax.perform {} {}", label(element), action))) {
        return *failure;
    }
    const Element* found = find(element);
    if (!found) {
        return AXError::invalidUIElement;
    }
    const auto defined = found->actions.find(action);
    // An action that was never defined answers actionUnsupported. A defined action answers the
    // result it was given (success by default) and has no other effect.
    return defined == found->actions.end() ? AXError::actionUnsupported : defined->second;
}

// Renders values for journal lines: text in quotes, elements by their label, and lists as "[a b]".
std::string FakeAccessibility::describe(const AXValue& value) const {
    return std::visit(Overloaded{
                          [](bool flag) { return std::string(flag ? "true" : "false"); },
                          [](double number) { return fmt::format("{}", number); },
                          [](Point point) { return fmt::format("{},{}", point.x, point.y); },
                          [](Size size) { return fmt::format("{}x{}", size.width, size.height); },
                          [](const std::string& text) { return fmt::format("\"{}\"", text); },
                          [this](const AXElement& element) { return label(element); },
                          [this](const std::vector<AXElement>& list) {
                              std::string text = "[";
                              for (const auto& element : list) {
                                  // size() > 1 holds once anything follows the opening bracket, so
                                  // the first label gets no leading space.
                                  text += (text.size() > 1 ? " " : "") + label(element);
                              }
                              return text + "]";
                          },
                      },
                      value);
}

FakeAccessibility::Element* FakeAccessibility::find(const AXElement& element) {
    // Reuses the const lookup; the object is non-const here, so writing through the returned
    // pointer is allowed.
    return const_cast<Element*>(std::as_const(*this).find(element));
}

const FakeAccessibility::Element* FakeAccessibility::find(const AXElement& element) const {
    const auto found = elements_.find(element.id);
    return found == elements_.end() ? nullptr : &found->second;
}

FakeAccessibility::Attribute* FakeAccessibility::findAttribute(const AXElement& element,
                                                               std::string_view name) {
    Element* found = find(element);
    if (!found) {
        return nullptr;
    }
    const auto attribute = found->attributes.find(name);
    return attribute == found->attributes.end() ? nullptr : &attribute->second;
}

AXValue FakeAccessibility::limited(const Element& element, std::string_view name,
                                   const AXValue& value) const {
    // Only a Size written to the size attribute is clamped; every other value passes through
    // unchanged.
    const auto* size = std::get_if<Size>(&value);
    if (name != ax::size || !size) {
        return value;
    }
    return Size{limit(size->width, element.minimumSize.width, element.maximumSize.width),
                limit(size->height, element.minimumSize.height, element.maximumSize.height)};
}

} // namespace fw
