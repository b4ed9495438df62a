#pragma once
// The shooter's enemies: the common base (health, score, hit flash, ramming, leaving the
// screen, explosions), the five ordinary kinds and the enemy bullet. The bosses build on the
// same base (ShooterBosses.h).

#include <initializer_list>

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

enum eShooterEnemyBullet : int {
  eShooterEnemyBullet_Normal = 0,
};

/// A bullet of an enemy: it flies straight, its glow pulses, and it hits the ship only while the
/// ship is vulnerable (otherwise it flies on). Times are in the shooter's scaled step.
class cShooterEnemyBullet : public cShooterObject {
 public:
  explicit cShooterEnemyBullet(cShooter* apShooter);

  void Update(float afTimeStep) override;
  bool OnCollision(cShooterObject* apObject) override;
  /// Three small particles at the bullet.
  void CreateExplosion01();

  /// Units per second.
  kes::cVector2f mvVel;
  int mlDamage = 1;
  /// Seconds alive.
  float mfTime = 0;
  bool mbPulse = true;
};

class cShooterEnemyBulletNormal : public cShooterEnemyBullet {
 public:
  explicit cShooterEnemyBulletNormal(cShooter* apShooter);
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

class cShooterEnemyOctu : public cShooterEnemy {
 public:
  explicit cShooterEnemyOctu(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;
};

class cShooterEnemyEgg : public cShooterEnemy {
 public:
  explicit cShooterEnemyEgg(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  /// 0: the next volley is diagonal, otherwise straight.
  int mlFireType = 0;
};

class cShooterEnemyBanana : public cShooterEnemy {
 public:
  /// afDir: the horizontal direction, -1 leftwards or 1 rightwards.
  cShooterEnemyBanana(cShooter* apShooter, float afDir);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;
};

class cShooterEnemySpinner : public cShooterEnemy {
 public:
  explicit cShooterEnemySpinner(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  /// Seconds spent close to the ship since it last burnt.
  float mfDamageCount = 0;
};

class cShooterEnemyCrabbo : public cShooterEnemy {
 public:
  /// afDir: the horizontal direction, -1 leftwards or 1 rightwards.
  cShooterEnemyCrabbo(cShooter* apShooter, float afDir);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  int mlShotsLeft = 8;
};
