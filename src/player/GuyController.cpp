/*
 * Drives the player each frame: OnUpdate reads the wall and foot sensors and the input into flags,
 * and the later steps turn those flags into velocity, impulses, animations, sounds and bullets.
 * States that last a set time are flags that sequences flip after a wait, so they span frames
 * without blocking the update. A single registered Guy is carried from level to level; the two
 * level-load methods work as a pair to protect him during the change and place him at the right
 * portal afterwards.
 */
#include "player/GuyController.h"

#include "enemies/BulletController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/TemplatePart.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/GameIds.h"
#include "game/GameManager.h"
#include "game/SceneHelper.h"
#include "game/ScenePortal.h"
#include "game/ServiceAccess.h"
#include "player/AnimatorController.h"
#include "player/LayerChecker.h"
#include "presentation/AudioManager.h"
#include "screens/GameOverScreen.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(GuyController);

void GuyController::Require(Requirements& r) const {
  r.Need<Rigidbody2D>();
  r.Need<Collider2D>("Collider2D");
}

namespace {
constexpr float kWallSlideSpeed = 0.7f;       // units per second, downwards
constexpr float kWallJumpHorizontal = 2.0f;    // times the last horizontal input
constexpr double kLandingArmDelay = 0.4;       // seconds after a jump before landing counts
constexpr double kLandingSeconds = 0.14;
constexpr double kWallJumpLock = 0.4;
constexpr double kDoubleJumpAfterWallJump = 0.33;
constexpr float kSingleStrum = 0.4f;           // seconds between presses
constexpr float kFastBelow = 0.18f;
constexpr float kMiddleFrom = 0.19f;
constexpr float kMiddleBelow = 0.22f;
constexpr float kLoopRearm = 0.1f;             // before the loop clip's end
constexpr float kPressRefresh = 1.0f;
constexpr double kShotInterval = 0.2;
constexpr float kBulletLifetime = 4.0f;
const Vec3 kChangePosition{-10, 0, 0};
const Vec3 kLevel1Entry{-13.97f, 0, 0};
}  // namespace


GuyController* GuyController::instance() {
  World* world = World::Current();
  if (!world) return nullptr;
  // Taken by reference, so the result of the search is also stored for later calls. A Guy already
  // being destroyed counts as gone.
  Ref<GuyController>& registered = service::Handle<GuyController>(*world);
  if (!registered || registered->isDestroying()) registered = world->FindObjectOfType<GuyController>();
  GuyController* guy = registered.get();
  // Aboard a platform the Guy is its child, and marking him would mark the platform, which would
  // then follow him into every later level; the platform marks him again when it sets him down.
  if (guy && !guy->entity().parent()) world->DontDestroyOnLoad(guy->entity());
  return guy;
}

void GuyController::OnCreate() {
  GuyController* registered = instance();
  if (!registered) {
    service::Handle<GuyController>(world()) = this;
    world().DontDestroyOnLoad(entity());
  } else if (registered != this) {
    // The registered Guy wins: a second one destroys itself and returns before it fetches any
    // component.
    world().Destroy(entity());
    return;
  }
  _collider2D = GetComponent<Collider2D>();
  Play(AnimationId::Idle);
  _rigidBody2D = GetComponent<Rigidbody2D>();
  godMode = GameManager::instance()->IsGodMode();
  playerCanMove = true;
}

// The sensors and controls come first because every later step reads their flags. HandleJump and
// HandleWallMovement see the same jump press, but the first acts on it only off the wall and the
// second only on it, so one press never causes both jumps.
void GuyController::OnUpdate() {
  CheckWall();
  CheckGround();
  HandleControls();
  UpdateMovement();
  UpdateLookDirection();
  HandleJump();
  HandleAttack();
  HandleWallMovement();
}

void GuyController::Play(AnimationId animationId) {
  if (AnimatorController* animator = animatorController.get()) animator->PlayAnimation(animationId);
}

void GuyController::PlayJumpSfx() { AudioManager::instance()->PlaySfx(jumpSfx); }

// ---- Sensing -----------------------------------------------------------------------------------

void GuyController::CheckWall() { playerIsOnWall = wallChecker && wallChecker->isTouching(); }

void GuyController::SwitchFriction(float from, float to, bool nowHasFriction) {
  Collider2D* collider = _collider2D.get();
  PhysicsMaterial2D* material = collider ? collider->sharedMaterial.get() : nullptr;
  // CheckGround asks for a switch every frame, from 0 to 1 or from 1 to 0. The exact comparison
  // lets it through only when the state changes, so the collider is not toggled each frame; a
  // material with friction 0.4 would never match and stays as it is.
  if (!material || material->friction != from) return;
  // Re-enabling the collider makes the physics take the new friction at once.
  collider->SetEnabled(false);
  material->friction = to;
  collider->SetEnabled(true);
  hasFriction = nowHasFriction;
}

void GuyController::CheckGround() {
  // One foot is enough, so he still stands when the other hangs over an edge.
  playerIsOnGround = (footA && footA->isTouching()) || (footB && footB->isTouching());
  if (!blockChecker) return;
  if (!blockChecker->isTouching()) SwitchFriction(0, 1, true);
  if (blockChecker->isTouching()) SwitchFriction(1, 0, false);
}

void GuyController::HandleControls() {
  if (GameManager::instance()->GetPlatformId() == PlatformId::Android) {
    // The on-screen pad steers sideways only; nothing reads the vertical input.
    axisDirection = {TouchControls::GetAxis("DPad"), 0.0f};
    jumpButtonPressed = TouchControls::GetButtonDown("Jump");
    fireButtonPressed = TouchControls::GetButtonDown("Fire1");
  } else {
    axisDirection = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    jumpButtonPressed = Input::GetButtonDown("Jump");
    fireButtonPressed = Input::GetButtonDown("Fire1");
  }
  // A zero axis keeps the previous value, so the facing and the wall jump direction survive the
  // release of the keys.
  if (axisDirection.x != 0) lastAxisDirection.x = axisDirection.x;
  if (axisDirection.y != 0) lastAxisDirection.y = axisDirection.y;
}

// ---- Movement ----------------------------------------------------------------------------------

void GuyController::UpdateMovement() {
  Rigidbody2D* body = _rigidBody2D.get();
  if (!playerCanMove || !body) return;
  // Only x is replaced; y is passed through so that gravity and jump impulses keep their effect.
  body->SetVelocity({speed * axisDirection.x, body->velocity().y});
  // Guitar playing and the landing pause choose their own animation, which Walk or Idle would
  // otherwise replace each frame.
  if (playerIsOnGround && !playerIsPlaying && !isRestoringFromFall) {
    Play(body->velocity().x != 0 ? AnimationId::Walk : AnimationId::Idle);
  }
}

void GuyController::UpdateLookDirection() {
  if (playerIsSliding) return;
  // Turning by 180 degrees about y also reverses transform().right(), which Shoot uses as the
  // bullet's direction. While he slides the facing stays frozen.
  transform().SetLocalEulerAngles(lastAxisDirection.x >= 0 ? Vec3(0, 0, 0) : Vec3(0, 180, 0));
}

void GuyController::HandleJump() {
  Rigidbody2D* body = _rigidBody2D.get();
  if (!body) return;
  if (canDoubleJump && jumpButtonPressed && !playerIsOnGround && !playerIsOnWall) {
    // Clearing the velocity gives the second jump the same strength whether he is rising or
    // falling; at -5 the impulse would otherwise be partly spent on stopping the fall.
    body->SetVelocity({0, 0});
    PlayJumpSfx();
    body->AddForce({0, doubleJumpForce}, ForceMode2D::Impulse);
    // Used up until the next jump from the ground, or until CanJump grants it again after a wall
    // jump.
    canDoubleJump = false;
    if (playerIsPlaying) {
      // Clearing this lets HandleAttack start the running guitar animation again while he moves.
      playedRunAnimation = false;
      Play(AnimationId::JumpPlayGuitar);
    } else {
      Play(AnimationId::DoubleJump);
    }
    playerIsDoubleJumping = true;
    StartSequence(HandleJumpAnimation());
  }
  if (jumpButtonPressed && playerIsOnGround && !playerIsOnWall) {
    StartSequence(HandleJumpAnimation());
    PlayJumpSfx();
    canDoubleJump = true;
    body->AddForce({0, jumpForce}, ForceMode2D::Impulse);
  }
  if (!playerIsOnGround) {
    const float vy = body->velocity().y;
    if (vy > 0) {
      if (playerIsPlaying) {
        playedRunAnimation = false;
        Play(AnimationId::JumpPlayGuitar);
      } else if (!playerIsDoubleJumping) {
        // Skipped after a double jump, whose own animation would otherwise be replaced while he is
        // still rising.
        Play(AnimationId::Jump);
      }
    }
    if (vy < 0 && playerIsSliding) Play(AnimationId::WallSliding);
    if (vy < 0 && !playerIsSliding) {
      if (playerIsPlaying) {
        playedRunAnimation = false;
        Play(AnimationId::JumpPlayGuitar);
      } else {
        Play(AnimationId::Fall);
      }
    }
  }
  // Needs an earlier jump, so walking off a ledge shows no landing animation. Both jump flags are
  // cleared so that one jump lands once.
  if (!isRestoringFromFall && playerIsOnGround && playerIsJumping) {
    StartSequence(HandleisRestoringFromFall());
    playerIsJumping = false;
    playerIsDoubleJumping = false;
  }
}

void GuyController::HandleWallMovement() {
  Rigidbody2D* body = _rigidBody2D.get();
  if (!body) return;
  // For 0.4 seconds after a wall jump the wall is ignored; the slide would otherwise catch him
  // again while he still touches it and cancel the jump.
  if (!playerIsJumpingFromWall) {
    if (playerIsOnWall && !playerIsSliding && !playerIsOnGround) {
      playerIsSliding = true;
      // A kinematic body is not pulled by gravity, so the slide keeps its constant 0.7 units per
      // second. Clearing playerCanMove keeps UpdateMovement from overwriting that velocity.
      body->SetBodyType(RigidbodyType2D::Kinematic);
      playerCanMove = false;
      Play(AnimationId::WallSliding);
    }
    if (playerIsSliding) {
      if (!playerIsOnWall || playerIsOnGround) {
        body->SetBodyType(RigidbodyType2D::Dynamic);
        playerCanMove = true;
        playerIsSliding = false;
      } else {
        body->SetVelocity({0, -kWallSlideSpeed});
      }
    }
  }
  if (jumpButtonPressed && !playerIsJumpingFromWall && playerIsOnWall) {
    // The body must be dynamic again before AddForce, since a kinematic body does not respond to
    // impulses.
    body->SetBodyType(RigidbodyType2D::Dynamic);
    playerCanMove = true;
    playerIsSliding = false;
    StartSequence(JumpFromWall());
    PlayJumpSfx();
    // With a last horizontal input of 1 the sideways impulse is 2, and with -1 it is -2, even if
    // the key has been released by now.
    body->AddForce({kWallJumpHorizontal * lastAxisDirection.x, jumpForce}, ForceMode2D::Impulse);
    StartSequence(CanJump());
  }
}

Sequence GuyController::HandleJumpAnimation() {
  // Right after the press the feet still touch the ground. Setting playerIsJumping at once would
  // make HandleJump take that contact for a landing.
  co_await Wait(kLandingArmDelay);
  playerIsJumping = true;
}

Sequence GuyController::HandleisRestoringFromFall() {
  // Holds back Walk and Idle for 0.14 seconds so that TouchGround can be seen.
  isRestoringFromFall = true;
  Play(AnimationId::TouchGround);
  co_await Wait(kLandingSeconds);
  // TouchGround replaced the guitar animation, so it is brought back if he is still playing.
  if (playerIsPlaying) {
    playedRunAnimation = false;
    Play(AnimationId::PlayGuitarMiddle);
  }
  isRestoringFromFall = false;
}

Sequence GuyController::JumpFromWall() {
  playerIsJumpingFromWall = true;
  co_await Wait(kWallJumpLock);
  playerIsJumpingFromWall = false;
}

Sequence GuyController::CanJump() {
  // Shorter than the 0.4 second wall lock, so the double jump is ready before the wall can catch
  // him again.
  co_await Wait(kDoubleJumpAfterWallJump);
  canDoubleJump = true;
}

// ---- Attack ------------------------------------------------------------------------------------

void GuyController::PlayGuitarAnimation(bool moving, AnimationId running, AnimationId standing) {
  // Remembers which of the two was chosen, so that HandleAttack can switch when he starts or stops
  // moving.
  playedRunAnimation = moving;
  Play(moving ? running : standing);
}

void GuyController::HandleAttack() {
  const float now = static_cast<float>(world().clock().time);
  Rigidbody2D* body = _rigidBody2D.get();
  const bool moving = body && body->velocity().x != 0;
  AudioManager* audio = AudioManager::instance();
  if (fireButtonPressed) {
    if (!guyIsShooting) StartSequence(Shoot());
    // The time since the last press selects the sound. With the last press at 5.0, one at 10.0 is
    // a single strum; the next at 10.3 comes 0.3 seconds later and starts a loop. From then on
    // checkRate is off, and further presses only keep the playing alive until the loop is nearly
    // over.
    if (checkRate) {
      fireRate = now - lastTimeFire;
      if (fireRate > kSingleStrum) {
        playLoop = false;
        stopSounds = true;
        playerIsPlaying = true;
        timePlaying = now + (guitarSfx ? guitarSfx->length() : 0.0f);
        PlayGuitarAnimation(moving, AnimationId::RunPlayGuitarSlow, AnimationId::PlayGuitarSlow);
        audio->PlaySfx(guitarSfx);
        lastTimeFire = now;
      } else {
        playLoop = true;
        playerIsPlaying = true;
        stopSounds = true;
        checkRate = false;
        const Asset<AudioClip>* clip = &guitarSlowSfx;
        // A gap of 0.15 seconds picks the fast clip and 0.2 the middle one; 0.3 stays with the
        // slow clip set above.
        if (fireRate >= 0 && fireRate < kFastBelow) {
          if (playerIsOnGround) {
            PlayGuitarAnimation(moving, AnimationId::RunPlayGuitarFast, AnimationId::PlayGuitarFast);
          }
          clip = &guitarFastSfx;
        } else if (fireRate >= kMiddleFrom && fireRate < kMiddleBelow) {
          PlayGuitarAnimation(moving, AnimationId::RunPlayGuitarFast, AnimationId::PlayGuitarMiddle);
          clip = &guitarMiddleSfx;
        } else {
          PlayGuitarAnimation(moving, AnimationId::RunPlayGuitarSlow, AnimationId::PlayGuitarSlow);
        }
        audio->StopSfx(entity(), *clip);
        audio->PlaySfx(entity(), *clip, true);
        // A 2 second clip started at 10.0 gives 11.9, after which the tempo is measured anew. A
        // missing clip counts as length 0, so measuring resumes on the next frame.
        timePlaying = now + (*clip ? (*clip)->length() : 0.0f) - kLoopRearm;
        lastTimeFire = now;
        return;
      }
    }
  }
  fireRate = now - lastTimeFire;
  // Moves the deadline checked at the end of this method: 0.4 seconds without a press end the
  // playing.
  if (fireRate <= kPressRefresh && fireButtonPressed) lastTimeFire = now;
  if (timePlaying < now && !checkRate) checkRate = true;
  if (!moving && playerIsPlaying && playedRunAnimation) {
    Play(AnimationId::PlayGuitarMiddle);
    playedRunAnimation = false;
  }
  if (moving && playerIsPlaying && !playedRunAnimation) {
    playedRunAnimation = true;
    Play(AnimationId::RunPlayGuitarSlow);
  }
  if (fireRate > kSingleStrum && playerIsPlaying) {
    stopSounds = false;
    playerIsPlaying = false;
    audio->StopSfx(entity(), guitarSlowSfx);
  }
}

Sequence GuyController::Shoot() {
  guyIsShooting = true;
  if (bulletPrefab && gunPivot) {
    Entity* bullet = world().Instantiate(*bulletPrefab, gunPivot->transform().position());
    if (bullet) {
      Rigidbody2D* body = _rigidBody2D.get();
      // The running speed is added as a positive amount because the direction comes from the
      // facing, so it works the same to the left: shootForce 10 and speed 5 give 15 either way.
      const float bulletSpeed = shootForce + (body && body->velocity().x != 0 ? speed : 0.0f);
      const Vec3 facing = transform().right();
      if (auto* controller = PartOf<BulletController>(*bullet, *bulletPrefab, *this, "bulletPrefab")) {
        controller->Shoot(Vec2(facing) * bulletSpeed);
      }
      world().Destroy(*bullet, kBulletLifetime);
    }
  }
  // Holds guyIsShooting for 0.2 seconds, which limits him to about five shots a second however
  // fast the button is pressed.
  co_await Wait(kShotInterval);
  guyIsShooting = false;
}

// ---- Damage, death and level changes ------------------------------------------------------------

void GuyController::TakeDamage(int) {
  // The damage amount is ignored, so any hit that passes this line kills. isGod covers the time
  // between the two level-load methods, and playerIsDead stops a second hit from running the death
  // again.
  if (isGod || godMode || GameManager::instance()->gameState != GameState::InGame || playerIsDead) return;
  entity().SetParent(nullptr);
  playerIsDead = true;
  AudioManager::instance()->PlaySfx(dieEffect);
  if (Entity* body = damagePrefab.get()) body->SetActive(true);
  GameOverScreen::instance()->ShowScreen();
  AudioManager::instance()->StopSfx(entity(), guitarSlowSfx);
  world().Destroy(entity());
}

void GuyController::UpdatePosition(Vec2 position) {
  // Without this he would carry his old momentum into the new position.
  if (Rigidbody2D* body = _rigidBody2D.get()) body->SetVelocity({0, 0});
  transform().SetPosition({position.x, position.y, 0});
}

void GuyController::OnStartLoadNewLevel() {
  transform().SetPosition(kChangePosition);
  // Has to be read while the old scene is still the current one; OnLoadNewLevel compares the
  // portals with it.
  sceneFrom = SceneHelper::instance()->GetCurrentSceneId();
  isGod = true;
}

void GuyController::OnLoadNewLevel() {
  isGod = false;
  for (ScenePortal* portal : world().FindObjectsOfType<ScenePortal>()) {
    // The portal leading back to where he came from marks his arrival point: going from Level3 to
    // Level4, he appears at the Level4 portal that loads Level3. Without a match, only Level1 has
    // a fixed entry, and elsewhere he is not moved.
    if (portal->GetSceneToLoad() == sceneFrom) {
      const Vec2 spawn = portal->GetSpawnPosition();
      transform().SetPosition({spawn.x, spawn.y, 0});
      return;
    }
  }
  if (SceneHelper::instance()->GetCurrentSceneId() == SceneId::Level1) transform().SetPosition(kLevel1Entry);
}

// The cached _collider2D and _rigidBody2D are not listed, since OnCreate fetches them from the
// entity.
void GuyController::Fields(FieldVisitor& v) {
  v("godMode", godMode);
  v("animatorController", animatorController);
  v("bulletPrefab", bulletPrefab);
  v("gunPivot", gunPivot);
  v("shootForce", shootForce);
  v("playerIsOnGround", playerIsOnGround);
  v("playerIsOnWall", playerIsOnWall);
  v("footA", footA);
  v("footB", footB);
  v("blockChecker", blockChecker);
  v("wallChecker", wallChecker);
  v("doubleJumpForce", doubleJumpForce);
  v("jumpForce", jumpForce);
  v("speed", speed);
  v("guyIsShooting", guyIsShooting);
  v("playerIsPlaying", playerIsPlaying);
  v("playerIsJumpingFromWall", playerIsJumpingFromWall);
  v("axisDirection", axisDirection);
  v("lastAxisDirection", lastAxisDirection);
  v("canDoubleJump", canDoubleJump);
  v("jumpButtonPressed", jumpButtonPressed);
  v("fireButtonPressed", fireButtonPressed);
  v("isRestoringFromFall", isRestoringFromFall);
  v("playerIsJumping", playerIsJumping);
  v("playerIsDoubleJumping", playerIsDoubleJumping);
  v("playerIsSliding", playerIsSliding);
  v("playerIsDead", playerIsDead);
  v("playerCanMove", playerCanMove);
  v("damagePrefab", damagePrefab);
  v("guitarSlowSfx", guitarSlowSfx);
  v("guitarMiddleSfx", guitarMiddleSfx);
  v("guitarFastSfx", guitarFastSfx);
  v("guitarSfx", guitarSfx);
  v("dieEffect", dieEffect);
  v("playLoop", playLoop);
  v("jumpSfx", jumpSfx);
  v("sceneFrom", sceneFrom);
  v("fireRate", fireRate);
  v("lastTimeFire", lastTimeFire);
  v("stopSounds", stopSounds);
  v("checkRate", checkRate);
  v("playedRunAnimation", playedRunAnimation);
  v("hasFriction", hasFriction);
  v("isGod", isGod);
  v("timePlaying", timePlaying);
}
