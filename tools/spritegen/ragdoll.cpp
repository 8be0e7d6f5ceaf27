// Ragdoll body parts and selector portraits for every playable look.
#include <cctype>
#include <string>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// None suppresses the crown of hair entirely. Short has no case of its own in hairCap and is just
// the shared cap, while Long, Bun and Ponytail add a piece behind the head in backHair.
enum class Hair { None, Short, Spiky, Long, Bun, Ponytail, Swoop };
enum class Hat { None, Bubble, Scarf, Cap, Cowl, Crown, Fedora, Wrap, Robot, Skull, Santa, Pith, Racing, Mask, Flight };
enum class Top { Tee, Striped, LabCoat, Suit, Pinstripe, Robe, Dress, Gown, Space, Ninja, Robot, Ribs, Santa, Safari, Racing, Parka, Web, Hero, Jacket, Leather };

// One row describes a whole character. The ramp pointers are dereferenced without a null check, so
// every row must fill them all. Eight of them follow each other with the same type, so two swapped
// entries still compile and just miscolour the look. drawRagdoll compares some by address, which
// means that two different ramps with equal colours count as different materials.
struct LookDef {
    const char* name;
    const Ramp* skin;
    const Ramp* hair;
    Hair hairStyle;
    Hat hat;
    Top top;
    const Ramp* topRamp;
    const Ramp* accent;
    const Ramp* sleeve;
    const Ramp* forearm;
    const Ramp* hand;
    const Ramp* pants;
    const Ramp* shin;
    const Ramp* shoe;
    // Last and defaulted, so a row can leave it out.
    bool glasses = false;
};

using namespace pal;

// Fields are positional and must follow the order in LookDef. The name is lowercased into the
// sprite names, so two names that differ just in case would ask for the same sprites.
const LookDef kLooks[] = {
    {"Default", &skin, &hair, Hair::Spiky, Hat::None, Top::Tee, &charcoal, &gold, &charcoal, &skin, &skin, &denim, &denim, &red},
    {"Astroman", &skin, &hair, Hair::Short, Hat::Bubble, Top::Space, &white, &red, &white, &white, &white, &white, &white, &steel},
    {"Arabe", &tan, &hair, Hair::None, Hat::Scarf, Top::Robe, &white, &khaki, &white, &white, &tan, &white, &white, &wood},
    {"Boy", &skin, &blond, Hair::Short, Hat::Cap, Top::Striped, &red, &white, &red, &skin, &skin, &denim, &skin, &white},
    {"Tester", &skin, &hair, Hair::Short, Hat::None, Top::LabCoat, &white, &water, &white, &white, &skin, &stone, &stone, &suit, true},
    {"Batman", &skin, &suit, Hair::None, Hat::Cowl, Top::Hero, &charcoal, &gold, &charcoal, &charcoal, &suit, &charcoal, &charcoal, &suit},
    {"Lily", &skin, &hair, Hair::Long, Hat::None, Top::Dress, &pink, &white, &pink, &skin, &skin, &skin, &skin, &pink},
    {"Jess", &tan, &blond, Hair::Ponytail, Hat::None, Top::Jacket, &denim, &red, &denim, &denim, &tan, &suit, &suit, &white},
    {"Queen", &skin, &white, Hair::Bun, Hat::Crown, Top::Gown, &purple, &gold, &purple, &white, &white, &purple, &purple, &gold},
    {"Boss", &skin, &suit, Hair::Short, Hat::Fedora, Top::Pinstripe, &suit, &white, &suit, &suit, &skin, &suit, &suit, &wood},
    {"Tromp", &skin, &blond, Hair::Swoop, Hat::None, Top::Suit, &night, &red, &night, &night, &skin, &night, &night, &suit},
    {"Ninja", &skin, &suit, Hair::None, Hat::Wrap, Top::Ninja, &charcoal, &red, &charcoal, &charcoal, &charcoal, &charcoal, &charcoal, &suit},
    {"Android", &robot, &robot, Hair::None, Hat::Robot, Top::Robot, &robot, &gold, &robot, &robot, &robot, &robot, &robot, &steel},
    {"Rocketman", &skin, &hair, Hair::None, Hat::Flight, Top::Leather, &wood, &gold, &wood, &wood, &dirt, &khaki, &khaki, &dirt},
    {"Santa", &skin, &white, Hair::None, Hat::Santa, Top::Santa, &red, &white, &red, &red, &suit, &red, &red, &suit},
    {"Skeleton", &bone, &bone, Hair::None, Hat::Skull, Top::Ribs, &bone, &bone, &bone, &bone, &bone, &bone, &bone, &bone},
    {"Explorer", &skin, &hair, Hair::Short, Hat::Pith, Top::Safari, &khaki, &wood, &khaki, &skin, &skin, &wood, &skin, &dirt},
    {"Driver", &skin, &hair, Hair::None, Hat::Racing, Top::Racing, &red, &white, &red, &red, &suit, &red, &red, &suit},
    {"Icy", &skin, &ice, Hair::Spiky, Hat::None, Top::Parka, &ice, &white, &ice, &ice, &white, &white, &white, &ice},
    {"Spidey", &red, &red, Hair::None, Hat::Mask, Top::Web, &red, &denim, &red, &red, &red, &denim, &denim, &red},
};

// Draws in a 16-unit head box scaled by s around its centre c, so parts and portraits share one design.
struct Pen {
    // Held by reference: drawing goes straight into the caller's image, which must outlive the
    // pen.
    Image& im;
    Vec2 c;
    float s;
    // Maps design units to pixels, with y pointing down. With the portrait head's centre (23, 20)
    // and scale 2.2, the point (3, -1) lands on (29.6, 17.8).
    Vec2 at(float x, float y) const { return c + Vec2{x, y} * s; }
    // Position and radii are scaled here, but a is passed through unchanged.
    void ellipse(float x, float y, float rx, float ry, Rgba col, float a = 0) const { fillEllipse(im, at(x, y), rx * s, ry * s, col, a); }
    void poly(std::initializer_list<Vec2> pts, Rgba col) const {
        std::vector<Vec2> v;
        for (Vec2 p : pts) v.push_back(at(p.x, p.y));
        fillPoly(im, v, col);
    }
    // Goes through poly so that fractional corners survive the scaling; an integer rectangle would
    // make thin strips uneven between parts and portraits.
    void rect(float x, float y, float w, float h, Rgba col) const { poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, col); }
    // One design unit, not one pixel: at the portrait scale of 2.2 it is about two pixels wide.
    void dot(float x, float y, Rgba col) const { rect(x, y, 1, 1, col); }
};

// Paints what hangs behind the head, on the negative x side because heads face right. It must be
// drawn before the face, which then hides the inner edges of these shapes.
void backHair(const Pen& p, const LookDef& l) {
    const Rgba h = (*l.hair)[2];
    switch (l.hairStyle) {
    case Hair::Long: p.rect(-6, -2, 6.5f, 9.5f, h); break;
    case Hair::Bun: p.ellipse(-4.5f, -4.5f, 2.6f, 2.6f, h); break;
    case Hair::Ponytail: p.poly({{-5, -3}, {-3, -2}, {-6, 6}, {-8, 5}}, h); break;
    default: break;
    }
    // Cloth that falls behind the head belongs to the hat, so it is tested apart from the hair
    // style; the looks that wear these two hats have Hair::None and take the default branch above.
    if (l.hat == Hat::Scarf) p.poly({{-6.5f, -3}, {2, -6.5f}, {1, 7.5f}, {-6.5f, 7.5f}}, white[2]);
    if (l.hat == Hat::Santa) p.poly({{-5, -4}, {5, -5}, {-6, 1}, {-8.5f, 3}}, red[2]);
}

void hairCap(const Pen& p, const LookDef& l) {
    const Rgba h = (*l.hair)[2];
    switch (l.hairStyle) {
    // Returns instead of breaking, because the cap and side piece after the switch are shared by
    // all the other styles.
    case Hair::None: return;
    case Hair::Spiky:
        // Four overlapping triangles whose bases advance 2.5 units while the tips advance just
        // 2.2, so the spikes lean further back towards the front. The first tip is at (-5.5, -8),
        // the last at (1.1, -6.5).
        for (int k = 0; k < 4; ++k) p.poly({{-4.0f + k * 2.5f, -3}, {-1.5f + k * 2.5f, -4}, {-5.5f + k * 2.2f, -8.0f + k * 0.5f}}, h);
        break;
    case Hair::Swoop: p.poly({{-6, -2}, {-4, -6.5f}, {3, -7}, {7.5f, -4}, {5, -2.5f}, {0, -3}}, h); break;
    default: break;
    }
    p.ellipse(-1, -2.5f, 5.6f, 3.8f, h);
    p.poly({{-6.2f, -2}, {-3.5f, -2}, {-4, 2.5f}, {-6, 2}}, h);
}

// With covered set nothing is painted, since the hat supplies the whole front of the head.
void face(const Pen& p, const LookDef& l, bool covered) {
    if (!covered) {
        p.ellipse(0.6f, 0.6f, 5.2f, 5.4f, (*l.skin)[2]);
        p.rect(-1.8f, 0, 1, 2, (*l.skin)[1]);
    }
}

// Must run after hat and after the shading pass in drawHead, so the small marks lie on top and
// keep their exact colours. The early return leaves out heads whose features are not drawn from
// here.
void faceDetails(const Pen& p, const LookDef& l) {
    const bool machine = l.hat == Hat::Robot || l.hat == Hat::Skull;
    if (l.hat == Hat::Racing || l.hat == Hat::Bubble || machine || l.hat == Hat::Mask) return;
    p.rect(3, -1, 1, 2, ink);
    p.dot(2, -1, white[3]);
    p.rect(3.5f, 2.5f, 1.5f, 0.8f, (*l.skin)[0]);
    if (l.glasses) {
        // The two bars lie at y -1.8 to -1.1 and 0.9 to 1.6, framing the eye, which spans -1 to 1,
        // instead of covering it.
        p.rect(1.5f, -1.8f, 3.5f, 0.7f, suit[0]);
        p.rect(1.5f, 0.9f, 3.5f, 0.7f, suit[0]);
    }
    if (l.hairStyle == Hair::Short && l.hat == Hat::Fedora) p.rect(2, 3.5f, 3, 1, (*l.skin)[1]);  // stubble
}

// Within a case later shapes cover earlier ones, so base shapes come first and trim or openings
// last. Most colours are fixed palette entries, not the look's ramps. There is no default, which
// lets a compiler warn when a new Hat value has no case.
void hat(const Pen& p, const LookDef& l) {
    switch (l.hat) {
    case Hat::None: break;
    case Hat::Bubble:
        // Partly transparent, and drawHead skips its final autoShade for this hat.
        p.ellipse(0.5f, 0.5f, 7, 7, withAlpha(ice[3], 110));
        p.ellipse(-2, -3, 1.5f, 2.2f, withAlpha(white[3], 200), 0.5f);
        p.rect(-4.5f, 6.3f, 10, 1.5f, steel[2]);
        break;
    case Hat::Scarf:
        p.poly({{-6, -2}, {-2, -6.5f}, {4, -6}, {6.5f, -2.5f}, {5.5f, -1}, {-4, -2}}, white[2]);
        p.rect(-5.5f, -4.5f, 11, 1, suit[1]);
        break;
    case Hat::Cap:
        p.ellipse(-0.5f, -3.5f, 5.5f, 3.2f, denim[2]);
        p.poly({{3, -3}, {8.5f, -2.5f}, {8.5f, -1.5f}, {3, -1.5f}}, denim[1]);
        break;
    case Hat::Cowl:
        p.ellipse(0.3f, -0.5f, 5.6f, 5.4f, charcoal[1]);
        p.poly({{-4, -3}, {-3.5f, -8}, {-1.5f, -4}}, charcoal[1]);
        p.poly({{1, -4}, {2.5f, -8}, {3.5f, -3}}, charcoal[1]);
        // Puts the lower face back on top of the cowl, which has just covered it, so it has to
        // follow the cowl ellipse.
        p.ellipse(2.5f, 3.2f, 3.2f, 2.6f, (*l.skin)[2]);
        p.rect(2, -1, 3, 1, white[3]);
        break;
    case Hat::Crown:
        p.poly({{-4, -4}, {-4, -8}, {-2, -6}, {0, -9}, {2, -6}, {4, -8}, {4, -4}}, gold[2]);
        p.dot(-0.5f, -6, red[2]);
        break;
    case Hat::Fedora:
        p.ellipse(0, -3.3f, 7.5f, 1.4f, suit[1]);
        p.rect(-4, -7.5f, 8, 4.5f, suit[1]);
        p.rect(-4, -4.6f, 8, 1.1f, red[1]);
        break;
    case Hat::Wrap:
        p.ellipse(0.4f, 0.4f, 5.6f, 5.8f, charcoal[2]);
        // The eye slot is skin painted over the cloth, not a hole in it, so it must come after the
        // wrap and before the eye.
        p.rect(-1, -1.8f, 6.5f, 2.6f, (*l.skin)[2]);
        p.rect(3, -1, 1, 1.6f, ink);
        p.poly({{-5, 1}, {-8.5f, 4}, {-7.5f, 5.5f}, {-5, 3}}, red[2]);
        break;
    case Hat::Robot:
        p.rect(-4.5f, -4.5f, 10, 10, robot[2]);
        p.rect(0.5f, -7.5f, 1, 3, steel[2]);
        p.ellipse(1, -8, 1.2f, 1.2f, red[3]);
        p.rect(1, -1.5f, 4, 2.5f, night[1]);
        p.dot(1.5f, -1, robot[3]);
        p.dot(3.5f, -1, robot[3]);
        p.rect(2, 2.5f, 3, 0.8f, robot[0]);
        break;
    case Hat::Skull:
        p.ellipse(0.3f, -0.3f, 5.4f, 5, bone[2]);
        p.rect(-0.5f, 2.5f, 5.5f, 3, bone[2]);
        p.rect(1.5f, -1.5f, 2.5f, 2.5f, ink);
        p.rect(-2.5f, 0, 1.5f, 1.5f, bone[0]);
        // Teeth one unit wide at x 0.5, 2 and 3.5, which leaves half a unit of bone between
        // neighbours.
        for (int k = 0; k < 3; ++k) p.dot(0.5f + k * 1.5f, 4, ink);
        break;
    case Hat::Santa:
        p.poly({{-5, -4}, {5, -4.5f}, {-3, -10}, {-7, -6}}, red[2]);
        p.ellipse(-7, -5.5f, 1.6f, 1.6f, white[3]);
        p.rect(-5.5f, -4.8f, 11, 1.8f, white[3]);
        // The beard goes on before the mouth on the next line, which would otherwise be buried
        // under it.
        p.poly({{-1, 1.5f}, {6, 1.5f}, {5, 6}, {2, 7.5f}, {-1, 5}}, white[3]);
        p.rect(3, 2.5f, 2, 0.8f, red[1]);
        break;
    case Hat::Pith:
        p.ellipse(0, -3, 7.5f, 1.5f, khaki[2]);
        p.ellipse(0, -4.5f, 5, 3.5f, khaki[2]);
        p.rect(-4.6f, -3.8f, 9.2f, 0.9f, wood[1]);
        break;
    case Hat::Racing:
        p.ellipse(0.3f, 0, 6.2f, 6.4f, red[2]);
        p.rect(-6, -3, 12, 1.4f, white[3]);
        p.poly({{0.5f, -1}, {6.5f, -1}, {6, 3}, {0.5f, 3}}, night[1]);
        p.dot(4.5f, 0, ice[3]);
        break;
    case Hat::Mask:
        p.ellipse(0.6f, 0.4f, 5.3f, 5.6f, red[2]);
        p.poly({{0.5f, -2.5f}, {5.5f, -2}, {4.5f, 1}, {1.5f, 0.5f}}, white[3]);
        // The rows at -3, 1.5 and 4 are half a unit thick and miss the eye patch, which spans y
        // -2.5 to 1. Moving one into that range would draw a line across the eye.
        for (float y : {-3.0f, 1.5f, 4.0f}) p.rect(-4.5f, y, 9.5f, 0.5f, red[0]);
        p.rect(-1, -5, 0.5f, 10, red[0]);
        break;
    case Hat::Flight:
        p.ellipse(-0.2f, -1.5f, 6, 4.8f, gold[2]);
        p.rect(-0.5f, -1.5f, 6.5f, 2, night[1]);
        p.dot(4, -1, ice[3]);
        p.rect(-3, 2.5f, 2, 2.5f, gold[1]);
        break;
    }
}

// Builds a head from back to front: rear hair, face, hair, hat, shading, then details. The shading
// pass works on the whole of im, so callers pass a blank image that holds nothing but this head.
void drawHead(Image& im, Vec2 c, float s, const LookDef& l) {
    Pen p{im, c, s};
    // The rear pieces get a layer of their own so they are shaded as a separate shape before the
    // face covers part of them.
    Image back(im.width(), im.height());
    Pen pb{back, c, s};
    backHair(pb, l);
    autoShade(back);
    over(im, back);
    // These four hats replace the face completely, so both face and hairCap are held back for
    // them.
    const bool covered = l.hat == Hat::Robot || l.hat == Hat::Skull || l.hat == Hat::Racing || l.hat == Hat::Mask;
    face(p, l, covered);
    // Scarf, Cowl, Wrap and Flight keep the face but enclose the top of the head, where hair would
    // show around the edges. Cap, Crown, Fedora and the like sit on top of visible hair.
    if (l.hat != Hat::Scarf && l.hat != Hat::Cowl && l.hat != Hat::Wrap && !covered && l.hat != Hat::Flight) hairCap(p, l);
    // A lock in front of the face's rear edge, joining the cap to the hair drawn behind the head.
    if (l.hairStyle == Hair::Bun || l.hairStyle == Hair::Long) p.rect(-5.5f, -2.5f, 2, 6, (*l.hair)[2]);
    hat(p, l);
    if (l.hat != Hat::Bubble) autoShade(im);
    faceDetails(p, l);
}

// Torso in a 14x20 box at (x0, y0), scaled by s for the portrait shoulders.
void drawTorso(Image& im, Vec2 o, float s, const LookDef& l) {
    // Here the pen's c is the top-left corner of the box instead of a centre, so x runs from 0 to
    // 14 and y from 0 to 20.
    Pen p{im, o, s};
    const Ramp& t = *l.topRamp;
    const Ramp& a = *l.accent;
    // The skeleton's ribcage is see-through; everyone else wears a solid trunk.
    if (l.top != Top::Ribs) p.poly({{1, 1.5f}, {3, 0}, {11, 0}, {13, 1.5f}, {12.5f, 20}, {1.5f, 20}}, t[2]);
    switch (l.top) {
    case Top::Tee:
        p.poly({{7, 6}, {6, 9}, {8, 9}, {7, 12}}, a[2]);
        break;
    case Top::Striped:
        // Stripes start at y 2, 6, 10, 14 and 18; the last one ends exactly at the hem, y 20.
        for (float y = 2; y < 20; y += 4) p.rect(1.5f, y, 11, 2, a[2]);
        break;
    case Top::LabCoat:
        p.rect(5.5f, 0, 3, 20, water[2]);
        p.poly({{4, 0}, {7, 6}, {5.5f, 7}}, white[1]);
        p.poly({{10, 0}, {7, 6}, {8.5f, 7}}, white[1]);
        p.rect(9.5f, 10, 2, 2, white[1]);
        break;
    case Top::Suit:
        p.poly({{4.5f, 0}, {9.5f, 0}, {7, 5}}, white[3]);
        p.poly({{6.3f, 1}, {7.7f, 1}, {8, 19.5f}, {7, 20}, {6, 19.5f}}, a[2]);
        break;
    case Top::Pinstripe:
        // The stripes go on first so that the collar and tie below cover their upper ends.
        for (float x = 2.5f; x < 13; x += 2.5f) p.rect(x, 0.5f, 0.5f, 19.5f, suit[3]);
        p.poly({{4.5f, 0}, {9.5f, 0}, {7, 6}}, suit[0]);
        p.rect(6.5f, 0.5f, 1, 6, white[3]);
        break;
    case Top::Robe:
        p.rect(1.5f, 9, 11, 2, a[2]);
        p.rect(6.5f, 0, 1, 9, white[1]);
        break;
    case Top::Dress:
        // Same colour as the trunk, so it only changes the outline: the skirt flares to the full
        // 14 units at the hem.
        p.poly({{1, 12}, {13, 12}, {14, 20}, {0, 20}}, t[2]);
        p.poly({{4, 0}, {10, 0}, {7, 3}}, white[3]);
        p.rect(1.5f, 11, 11, 1.5f, a[2]);
        break;
    case Top::Gown:
        p.rect(1, 0, 12, 3.5f, white[3]);
        for (float x = 2.5f; x < 12; x += 3) p.dot(x, 1.5f, ink);
        p.rect(6.3f, 3.5f, 1.4f, 16.5f, a[2]);
        break;
    case Top::Space:
        p.rect(4, 5, 6, 5, steel[1]);
        p.dot(5, 6.5f, a[2]);
        p.dot(7, 6.5f, denim[3]);
        p.dot(8.5f, 8, gold[3]);
        p.rect(1.5f, 15, 11, 1.5f, steel[2]);
        break;
    case Top::Ninja:
        p.poly({{3, 0}, {5, 0}, {11, 10}, {9, 10}}, t[1]);
        p.rect(1.5f, 11, 11, 2, a[2]);
        break;
    case Top::Robot:
        p.rect(3.5f, 4, 7, 6, robot[1]);
        p.ellipse(7, 7, 1.8f, 1.8f, a[3]);
        p.rect(1.5f, 13, 11, 0.6f, robot[0]);
        break;
    case Top::Ribs:
        p.rect(6.3f, 0, 1.4f, 20, bone[1]);
        // Four ribs at y 2, 4.5, 7 and 9.5. Each is 1.8 units tall, so gaps of 0.7 stay
        // transparent on either side of the spine.
        for (float y = 2; y < 12; y += 2.5f) p.ellipse(7, y, 5, 0.9f, bone[2]);
        p.ellipse(7, 17.5f, 5, 2.5f, bone[2]);
        break;
    case Top::Santa:
        p.rect(6, 0, 2, 20, white[3]);
        p.rect(1.5f, 17.5f, 11, 2.5f, white[3]);
        p.rect(1.5f, 11, 11, 2, suit[1]);
        p.rect(5.5f, 10.5f, 3, 3, gold[2]);
        break;
    case Top::Safari:
        p.rect(2.5f, 4, 3.5f, 3, t[1]);
        p.rect(8, 4, 3.5f, 3, t[1]);
        p.rect(1.5f, 15, 11, 1.5f, a[1]);
        p.rect(6.6f, 0, 0.8f, 15, t[1]);
        break;
    case Top::Racing:
        p.rect(3, 0, 2, 20, a[3]);
        p.rect(1.5f, 13, 11, 1, a[3]);
        break;
    case Top::Parka:
        p.rect(0.5f, 0, 13, 3, white[3]);
        p.rect(1.5f, 17.5f, 11, 2.5f, white[3]);
        p.rect(6.6f, 3, 0.8f, 14.5f, steel[2]);
        break;
    case Top::Web:
        p.rect(1.5f, 0, 3, 20, a[2]);
        p.rect(10, 0, 3, 20, a[2]);
        for (float y = 3; y < 20; y += 4) p.rect(4.5f, y, 5.5f, 0.5f, red[0]);
        p.rect(7, 0, 0.5f, 20, red[0]);
        break;
    case Top::Hero:
        // The strips reach x 0 and 14, beyond the shoulders at 1 and 13, so the cape widens the
        // silhouette.
        p.poly({{0, 0.5f}, {2.5f, 0}, {2.5f, 20}, {0.5f, 20}}, suit[1]);
        p.poly({{14, 0.5f}, {11.5f, 0}, {11.5f, 20}, {13.5f, 20}}, suit[1]);
        p.rect(2.5f, 14, 9, 2, a[2]);
        p.rect(6, 14, 2, 2, a[3]);
        break;
    case Top::Jacket:
        p.poly({{5, 0}, {9, 0}, {9, 20}, {5, 20}}, a[2]);
        p.rect(3.5f, 4, 1.5f, 1.5f, t[3]);
        break;
    case Top::Leather:
        p.poly({{3, 0}, {7, 4}, {11, 0}, {10, 3}, {7, 6}, {4, 3}}, t[3]);
        p.rect(3.5f, 4, 1.2f, 16, suit[1]);
        p.rect(9.3f, 4, 1.2f, 16, suit[1]);
        break;
    }
    // Shades the whole image, so the torso needs a layer to itself; portrait adds the head only
    // afterwards.
    autoShade(im);
}

// A limb segment in a w x h box: upper colour above `split`, lower colour below, optional end cap (hand/shoe).
Image segment(int w, int h, const Ramp& upper, const Ramp& lower, float split, const Ramp* cap, bool foot) {
    Image im(w, h);
    // Leaves 1.2 pixels free on each side: a 6-pixel arm gets radius 1.8, a 7-pixel leg 2.3. The
    // width must stay above 2.4 for a positive radius.
    const float r = w * 0.5f - 1.2f;
    const float cx = w * 0.5f;
    capsule(im, {cx, r + 1}, {cx, h - r - 1.5f}, r, r * 0.9f, lower[2]);
    if (split > 0) {
        Image top(w, h);
        // The row count is truncated: 13 rows at 0.3 give 3.9, so 3 rows are painted.
        fillRect(top, 0, 0, w, static_cast<int>(h * split), upper[2]);
        // Cuts the plain rectangle down to the limb's silhouette; without this the upper colour
        // would fill the corners of the box.
        clipTo(top, im);
        over(im, top);
    }
    if (cap && foot) {
        // On a 7x13 leg the shoe fills rows 8 to 11 and columns 1 to 6. It touches the right edge
        // but not the left, so the toe points the way the head faces. The next line darkens row 11
        // as the sole.
        fillRect(im, 1, h - 5, w - 1, 4, (*cap)[2]);
        fillRect(im, 1, h - 2, w - 1, 1, (*cap)[1]);
    } else if (cap) {
        // Centred on the capsule's lower end and 0.4 wider than the limb, so the hand stands out
        // from the wrist.
        fillCircle(im, {cx, h - r - 1.5f}, r + 0.4f, (*cap)[2]);
    }
    autoShade(im);
    outline(im);
    return im;
}

std::string lower(const char* s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower has undefined behaviour for negative
    // values other than EOF.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Stacks disc, shoulders and head. Body and head are outlined separately before they are merged,
// so the head keeps its own edge against the shoulders.
Image portrait(const LookDef& l) {
    Image im(48, 48);
    Image bg(48, 48);
    fillCircle(bg, {24, 24}, 22, (*l.accent)[1]);
    ring(bg, {24, 24}, 22, 19, (*l.accent)[2]);
    outline(bg);
    over(im, bg);
    Image body(48, 48);
    // At scale 2.4 from y 34 the torso would run to y 82, so only its top 5.8 units fall inside
    // the 48-pixel image and show as shoulders.
    drawTorso(body, {7, 34}, 2.4f, l);
    outline(body);
    Image head(48, 48);
    drawHead(head, {23, 20}, 2.2f, l);
    outline(head);
    over(body, head);
    // Trims the bust to the disc, and must come after the head is merged so that both are cut by
    // the same edge.
    clipTo(body, bg);
    over(im, body);
    return im;
}

}  // namespace

// Adds seven sprites per look, named like default_head and portrait_default. There is one arm and
// one leg per look, with no left or right variant.
Atlas drawRagdoll() {
    Atlas a("ragdoll");
    for (const LookDef& l : kLooks) {
        const std::string n = lower(l.name);
        {
            Image im(16, 16);
            // Centred half a pixel left of the middle: the cap's peak reaches x 8.5, which lands
            // exactly on the right edge at 16.
            drawHead(im, {7.5f, 8}, 1.0f, l);
            outline(im);
            a.add(n + "_head", im, kCentre);
        }
        {
            Image im(14, 20);
            drawTorso(im, {0, 0}, 1.0f, l);
            outline(im);
            a.add(n + "_torso", im, kCentre);
        }
        // Bare forearms mean the sleeve ends halfway down the upper arm: 6 of its 12 rows. The
        // second test keeps looks whose sleeve is the skin ramp itself, such as the skeleton, in
        // one piece.
        const bool shortSleeve = l.forearm == l.skin && l.sleeve != l.skin;
        a.add(n + "_arm_upper", segment(6, 12, *l.sleeve, shortSleeve ? *l.skin : *l.sleeve, shortSleeve ? 0.5f : 0, nullptr, false), kCentre);
        a.add(n + "_arm_lower", segment(6, 12, *l.forearm, *l.forearm, 0, l.hand, false), kCentre);
        a.add(n + "_leg_upper", segment(7, 13, *l.pants, *l.pants, 0, nullptr, false), kCentre);
        // A shin that differs from the trousers, such as bare skin, gets a trouser hem over the
        // top 3 of 13 rows; otherwise the leg stays one colour.
        a.add(n + "_leg_lower", segment(7, 13, *l.pants, *l.shin, l.shin != l.pants ? 0.3f : 0, l.shoe, true), kCentre);
        a.add("portrait_" + n, portrait(l), kCentre);
    }
    return a;
}

}  // namespace sg
