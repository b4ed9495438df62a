#pragma once
// The base of the shooter's enemies and bosses: health, score, hit flash, ramming, leaving the
// screen, firing and explosions.

#include <initializer_list>

#include "ShooterEnemyBullet.h"
#include "ShooterObject.h"

class cShooterObjectPath;

/// The kind of enemy a wave row spawns.
enum eShooterEnemyType : int {
  eShooterEnemyType_Octu = 0,
  eShooterEnemyType_Egg = 1,
  eShooterEnemyType_Banana = 2,
  eShooterEnemyType_Spinner = 3,
  eShooterEnemyType_Crabbo = 4,
  eShooterEnemyType_BossBottle = 5,
  eShooterEnemyType_BossElGloamfen = 6,
  eShooterEnemyType_BossHunterHead = 7,
};

/// The base of every enemy and boss. Times, timers and speeds are in the step the shooter
/// scales by its speed factor.
class cShooterEnemy : public cShooterObject {
 public:
  explicit cShooterEnemy(cShooter* apShooter);

  /// Moves (by the path, or by mvVel), fades the hit flash, runs UpdateAI and drops the enemy
  /// after mfOutsideTime seconds off the screen below the top edge.
  void Update(float afTimeStep) override;
  /// Ramming the vulnerable ship: the ship loses a life, the enemy shows its destruction
  /// effects and takes 100 damage without score.
  bool OnCollision(cShooterObject* apObject) override;
  /// The kind's destruction effects (explosion, drop, last volley, sound); it does not mark the
  /// enemy destroyed.
  virtual void OnDestroy(bool abByPlayer) = 0;
  /// The kind's behaviour, once per update after the move.
  virtual void UpdateAI(float afTimeStep) { (void)afTimeStep; }

  /// Loses health; at 0 or below the enemy is destroyed, scoring mlPoints when by the player.
  /// An enemy already destroyed takes no more damage.
  void Damage(float afAmount, bool abByPlayer);
  /// A bullet of that kind at the enemy with the velocity (units per second).
  void Fire(eShooterEnemyBullet aType, const kes::cVector2f& avVel);
  /// One normal bullet per velocity, in that order.
  void FireVolley(std::initializer_list<kes::cVector2f> avVels);
  /// A normal bullet at the ship's position, flying at afSpeed.
  void AimAtPlayer(float afSpeed);
  /// The unit direction from the enemy to the ship; the plain difference when the enemy sits
  /// about on the ship.
  kes::cVector2f GetDirectionToPlayer() const;
  /// Not owned; it must outlive the enemy.
  void SetPath(cShooterObjectPath* apPath) { mpPath = apPath; }
  void SetTimeOnPath(float afTime) { mfTimeOnPath = afTime; }
  /// The small explosion (five particles) and the big one (twenty).
  void CreateExplosion01();
  void CreateExplosion02();
  /// With chance 1 in alChance (a drawn integer from 0 to alChance - 1 that is 0), a power-up of
  /// a kind drawn from the three at the enemy.
  void DropPowerUp(int alChance);

  /// The kind's image (material "diffalpha2d", its size the collision box), health, points of a
  /// kill and velocity.
  void SetUp(const kes::tString& asImage, float afHealth, int alPoints, const kes::cVector2f& avVel);

  float mfHealth = 0;
  int mlPoints = 0;
  /// Age in seconds; the bosses' state clock too.
  float mfTime = 0;
  float mfFireCount = 0;
  /// Seconds the enemy may stay off the screen.
  float mfOutsideTime = 2;
  /// Units per second.
  kes::cVector2f mvVel;
  cShooterObjectPath* mpPath = nullptr;
  float mfTimeOnPath = 0;
};
