#pragma once
// The view's mouse modes and the rule that keeps a newly set combination usable.

#include <cstdint>
#include <initializer_list>

namespace tovrin {

// Bit 0 first.
enum TMouseInteractItems : uint8_t {
    miZoom,
    miScroll,
    miSelect,
    miSelectPolygon,
    miSelectCircle,
    miSelectZoom,
    miSelectMagicWand,
    miSelectLasso,
};

// A set of TMouseInteractItems.
class TMouseInteract {
public:
    constexpr TMouseInteract() = default;
    constexpr TMouseInteract(std::initializer_list<TMouseInteractItems> items) {
        for (auto i : items) bits_ = uint8_t(bits_ | (1u << i));
    }
    static constexpr TMouseInteract FromBits(uint8_t bits) {
        TMouseInteract m;
        m.bits_ = bits;
        return m;
    }
    constexpr uint8_t bits() const { return bits_; }
    constexpr bool contains(TMouseInteractItems i) const { return (bits_ >> i) & 1; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr TMouseInteract operator&(TMouseInteract o) const { return FromBits(bits_ & o.bits_); }
    constexpr TMouseInteract operator|(TMouseInteract o) const { return FromBits(bits_ | o.bits_); }
    constexpr TMouseInteract operator-(TMouseInteract o) const {
        return FromBits(uint8_t(bits_ & ~o.bits_));
    }
    constexpr bool operator==(const TMouseInteract&) const = default;

private:
    uint8_t bits_ = 0;
};

// The set the view keeps when `requested` replaces `current`: the modes that
// cannot work together with a newly added one are dropped (first matching rule
// wins, in the order miScroll, miSelect, miSelectPolygon, miSelectCircle,
// miSelectLasso, miSelectZoom, miZoom, miSelectMagicWand).
TMouseInteract CompatibleMouseInteract(TMouseInteract current, TMouseInteract requested);

}  // namespace tovrin
