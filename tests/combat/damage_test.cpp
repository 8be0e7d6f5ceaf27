/*
 * Drops tagged bodies onto hazards and hits weak points directly, to check how much damage
 * arrives, how often and at which receiver. The hazard tests run on physics: a body falls, a
 * contact begins, and a DamageProbe lists the hits it takes. The weak point tests need no contact.
 * They call TakeDamage on spots that relay to one shared boss unless a test gives them another
 * target, so the boss's probe shows what was passed on and the effect's blink flag shows what
 * flashed.
 */
#include <string>

#include "CombatFixture.h"
#include "enemies/DamageDeliver.h"
#include "enemies/WeakPoint.h"
#include "engine/render/SpriteRenderer.h"
#include "level/DamageFeedbackEffect.h"

using namespace engine;

namespace {

class Damage : public CombatTest {
 protected:
  /// A hazard whose top is at y 0.
  DamageDeliver& Hazard(const std::string& targetTag = "Player", int points = 1) {
    // The box spans y -1 to 0, so its entity sits at y -0.5. Another collider added to this entity
    // is centred there, not on the surface.
    Entity& e = Solid("Hazard", "Spikes", "Ground", {-2, -1}, {2, 0});
    auto& deliver = e.AddComponent<DamageDeliver>();
    deliver.targetTag = targetTag;
    deliver.damagePoints = points;
    return deliver;
  }
  /// A dynamic body on the Player layer, its bottom `height` above y 0.
  Entity& Faller(const std::string& tag, float height = 0.5f) {
    // The box is 1 by 1 and centred on the entity: a height of 0.5 puts the centre at y 1 and
    // leaves a gap of 0.5, so the contact begins during the steps.
    Entity& e = world.CreateEntity("Faller");
    e.SetTag(tag);
    e.SetLayer(Layer("Player"));
    e.transform().SetLocalPosition({0, height + 0.5f, 0});
    e.AddComponent<Rigidbody2D>();
    e.AddComponent<BoxCollider2D>().size = {1, 1};
    return e;
  }
};

struct TagCase {
  const char* name;
  const char* targetTag;
  const char* touchedTag;
  int points;
  int expected;
};

class DeliveryByTag : public Damage, public ::testing::WithParamInterface<TagCase> {};

TEST_P(DeliveryByTag, HurtsOnlyAnExactlyMatchingTagByItsPoints) {
  const TagCase& c = GetParam();
  Hazard(c.targetTag, c.points);
  auto& probe = Faller(c.touchedTag).AddComponent<DamageProbe>();
  StepSeconds(1);
  EXPECT_EQ(probe.total(), c.expected);
  // The total can't tell one hit of 3 from three hits of 1; the count can.
  EXPECT_LE(probe.hits.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, DeliveryByTag,
    ::testing::Values(TagCase{"DefaultsHurtThePlayerByOne", "Player", "Player", 1, 1},
                      TagCase{"ItsOwnAmount", "Player", "Player", 3, 3},
                      TagCase{"LetterCaseCounts", "player", "Player", 1, 0},
                      TagCase{"OtherTagsAreSpared", "Player", "Enemy", 1, 0},
                      TagCase{"UntaggedIsSpared", "Player", "Untagged", 1, 0},
                      TagCase{"NoPrefixMatch", "Play", "Player", 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Damage, OnlyTheFirstReceiverOfTheTouchedEntityItselfIsHit) {
  Hazard();
  Entity& faller = Faller("Player");
  // Two receivers on the touched entity: the one added first takes the hit.
  auto& first = faller.AddComponent<DamageProbe>();
  auto& second = faller.AddComponent<DamageProbe>();

  // The collider on a child of a body that has a receiver: the child is what was touched.
  Entity& carrier = world.CreateEntity("Carrier");
  carrier.SetTag("Player");
  carrier.transform().SetLocalPosition({6, 1, 0});
  carrier.AddComponent<Rigidbody2D>();
  auto& onCarrier = carrier.AddComponent<DamageProbe>();
  Entity& shape = world.CreateEntity("Shape", &carrier);
  // The child has the matching tag and layer itself, so the carrier's empty list comes from the
  // choice of receiver, not from the tag check.
  shape.SetTag("Player");
  shape.SetLayer(Layer("Player"));
  shape.AddComponent<BoxCollider2D>().size = {1, 1};
  Entity& pad = Solid("Pad", "Spikes", "Ground", {4, -1}, {8, 0});
  pad.AddComponent<DamageDeliver>();

  StepSeconds(1);
  EXPECT_EQ(first.hits.size(), 1u);
  EXPECT_TRUE(second.hits.empty());
  EXPECT_TRUE(onCarrier.hits.empty());
}

TEST_F(Damage, ATriggerAndASolidColliderEachDeliverOncePerContactThatBegins) {
  DamageDeliver& hazard = Hazard();
  auto& zone = hazard.entity().AddComponent<BoxCollider2D>();
  zone.size = {4, 3};  // reaches 0.5 above the solid top
  zone.isTrigger = true;
  // The zone is centred on the hazard's entity at y -0.5 and spans y -2 to 1. With its bottom at
  // 1.5 the faller starts outside both colliders, so both contacts begin during the fall.
  Entity& faller = Faller("Player", 1.5f);
  auto& probe = faller.AddComponent<DamageProbe>();
  StepSeconds(1);
  EXPECT_EQ(probe.hits.size(), 2u) << "the trigger's contact, then the solid one";
  StepSeconds(1);
  EXPECT_EQ(probe.hits.size(), 2u) << "lying on it hurts no more";

  // Lifted clear of both and dropped again: two new contacts begin.
  faller.transform().SetPosition({0, 3, 0});
  // At y 3 his bottom is at 2.5, above the zone. Zero velocity makes this a drop from rest, and a
  // longer one than the first: 2.5 down to the solid top instead of 1.5, hence the longer wait.
  faller.GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  StepSeconds(1.5);
  EXPECT_EQ(probe.hits.size(), 4u);
}

class WeakPoints : public CombatTest {
 protected:
  // The boss is initialised before this body runs, although it is declared last.
  WeakPoints() { boss.AddComponent<DamageProbe>(); }

  WeakPoint& Spot(const std::string& name) {
    Entity& e = world.CreateEntity(name, &boss);
    e.AddComponent<SpriteRenderer>();
    auto& point = e.AddComponent<WeakPoint>();
    point.damageFeedbackEffect = e.AddComponent<DamageFeedbackEffect>();
    point.targetDamage = boss;
    return point;
  }
  static bool Flashing(const WeakPoint& p) { return p.damageFeedbackEffect->playBlinkEffect; }
  DamageProbe& Health() const { return *boss.GetComponent<DamageProbe>(); }

  Entity& boss = world.CreateEntity("Boss");
};

TEST_F(WeakPoints, TwoHitsWithinTheFlashFlashOnceAndBothReachTheOwner) {
  WeakPoint& spot = Spot("Eye");
  Step();
  spot.TakeDamage(2);
  Step(6);
  spot.TakeDamage(3);
  EXPECT_EQ(Health().hits, (std::vector<int>{2, 3}));
  // The flash keeps the length the first hit gave it: just over 0.2 s, 12 frames in all.
  const int rest = StepUntil([&] { return !Flashing(spot); }, 60);
  // Had the second hit restarted the flash, about 12 more frames would follow it, 18 in all,
  // beyond the upper bound.
  EXPECT_GE(6 + rest, 11);
  EXPECT_LE(6 + rest, 13);
}

TEST_F(WeakPoints, EverySpotLowersTheOneHealthAndFlashesOnItsOwn) {
  WeakPoint& left = Spot("LeftHand");
  WeakPoint& right = Spot("RightHand");
  left.TakeDamage(1);
  EXPECT_TRUE(Flashing(left));
  EXPECT_FALSE(Flashing(right));
  right.TakeDamage(1);
  EXPECT_TRUE(Flashing(right));
  EXPECT_EQ(Health().total(), 2);
}

TEST_F(WeakPoints, AMissingFlashOrOwnerDropsOnlyThatStep) {
  WeakPoint& blind = Spot("NoFlash");
  blind.damageFeedbackEffect.reset();
  blind.TakeDamage(1);
  EXPECT_EQ(Health().total(), 1);

  WeakPoint& loose = Spot("NoOwner");
  loose.targetDamage.reset();
  loose.TakeDamage(1);
  EXPECT_TRUE(Flashing(loose));
  // Still the one point from the spot without a flash.
  EXPECT_EQ(Health().total(), 1);

  // An owner without a receiver takes nothing; the receiver of its parent does not stand in.
  Entity& arm = world.CreateEntity("Arm", &boss);
  WeakPoint& relayed = Spot("Claw");
  relayed.targetDamage = arm;
  relayed.TakeDamage(1);
  EXPECT_EQ(Health().total(), 1);
}

TEST_F(WeakPoints, RelaysThatFormACycleDeliverNothingAndSaySoOnce) {
  struct Case {
    const char* name;
    int spots;  // each relays to the next, the last back to the first
  };
  for (const Case c : {Case{"to itself", 1}, Case{"to each other", 2}, Case{"round three", 3}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    std::vector<WeakPoint*> ring;
    for (int i = 0; i < c.spots; ++i) ring.push_back(&Spot(std::string(c.name) + std::to_string(i)));
    // Three spots give 0 to 1, 1 to 2 and 2 to 0. With a single spot (0 + 1) % 1 is 0, so it
    // relays to itself.
    for (int i = 0; i < c.spots; ++i) ring[i]->targetDamage = ring[(i + 1) % c.spots]->entity();
    // A chain from outside the ring into it.
    WeakPoint& entry = Spot(std::string(c.name) + " entry");
    entry.targetDamage = ring[0]->entity();
    for (int hit = 0; hit < 3; ++hit) entry.TakeDamage(1);
    // This hit starts inside the ring, at its last spot. It is the fourth of the case, yet the
    // log, cleared at the start of each case, must hold a single line.
    ring.back()->TakeDamage(1);
    EXPECT_TRUE(Health().hits.empty());
    EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged("WeakPoint field 'targetDamage': the relays lead back here"));
    for (WeakPoint* spot : ring) EXPECT_TRUE(Flashing(*spot));
  }
}

}  // namespace
