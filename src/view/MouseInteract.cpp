#include "MouseInteract.h"

namespace tovrin {

TMouseInteract CompatibleMouseInteract(TMouseInteract current, TMouseInteract requested) {
    if (requested == current) return current;
    const TMouseInteract added = requested - current;
    struct Rule {
        TMouseInteractItems item;
        TMouseInteract keep;    // items of requested that stay (when not removing)
        TMouseInteract remove;  // items removed instead
    };
    static const Rule kRules[] = {
        {miScroll, {miZoom, miScroll}, {}},
        {miSelect, {miZoom, miSelect}, {}},
        {miSelectPolygon, {miSelectPolygon}, {}},
        {miSelectCircle, {miZoom, miSelectCircle}, {}},
        {miSelectLasso, {miZoom, miSelectLasso}, {}},
        {miSelectZoom, {miZoom, miSelectZoom}, {}},
        {miZoom, {}, {miSelectPolygon, miSelectMagicWand}},
        {miSelectMagicWand, {miSelectMagicWand}, {}},
    };
    for (const Rule& r : kRules) {
        if (!added.contains(r.item)) continue;
        return r.remove.empty() ? (requested & r.keep) : (requested - r.remove);
    }
    return requested;
}

}  // namespace tovrin
