/*
 * Keeps the script functions' names, signatures and C++ wrappers in step by expanding one macro
 * list several times. Here the list becomes prototypes; the registering source expands it into
 * declaration strings and a table of wrapper addresses, which cScriptFuncs::Init walks to register
 * them. When a script calls a function, its wrapper reads the arguments by index from the generic
 * call object, so the types in an entry must agree with what the body reads. Wrappers that act on
 * the map go through the two world lookups, which start from gpScene, so Init has to run before
 * they can find anything.
 */
#pragma once
// Shared by the sources of the engine's script functions: the list of functions in the order
// of registration and the module pointers the wrappers reach the engine through.

#include <angelscript.h>

#include "system/ScriptArgs.h"
#include "system/String.h"

namespace kes {

// Forward declarations are enough because only pointers to these classes appear here. A source
// that calls through one must include its full header, as the physics functions do with
// physics/PhysicsWorld.h.
class cGraphics;
class cResources;
class cSystem;
class cInput;
class cScene;
class cSound;
class cGame;
class cWorld3D;
class iPhysicsWorld;

// Each entry: the name, the return type and the argument types joined by commas without
// blanks; the declaration is "<return> <name> (<arguments>)".
#define KES_ENGINE_SCRIPT_FUNCS(X)                                                                   \
  X(Print, "void", "string")                                                                         \
  X(FloatToString, "string", "float")                                                                \
  X(IntToString, "string", "int")                                                                    \
  X(RandFloat, "float", "float,float")                                                               \
  X(RandInt, "int", "int,int")                                                                       \
  X(StringContains, "bool", "string,string")                                                         \
  X(ResetLogicTimer, "void", "")                                                                     \
  X(SetAmbientColor, "void", "float,float,float")                                                    \
  X(SetSkybox, "void", "string")                                                                     \
  X(SetSkyboxActive, "void", "bool")                                                                 \
  X(SetSkyboxColor, "void", "float,float,float,float")                                               \
  X(CreateParticleSystemOnCamera, "void", "string,string")                                           \
  X(SetFogActive, "void", "bool")                                                                    \
  X(SetFogCulling, "void", "bool")                                                                   \
  X(SetFogProperties, "void", "float,float,float,float,float")                                       \
  X(SetSectorProperties, "void", "string,float,float,float")                                         \
  X(SetSectorPortalActive, "void", "string,int,bool")                                                \
  X(PreloadSound, "void", "string")                                                                  \
  X(Translate, "string", "string,string")                                                            \
  X(SetMeshActive, "void", "string,bool")                                                            \
  X(CreateBeam, "void", "string,string,string,string")                                               \
  X(DestroyBeam, "void", "string")                                                                   \
  X(SetParticleSystemActive, "void", "string,bool")                                                  \
  X(CreateParticleSystem, "void", "string,string,string,float,float,float")                          \
  X(KillParticleSystem, "void", "string")                                                            \
  X(FadeLight3D, "void", "string,float,float,float,float,float,float")                               \
  X(AttachBillboardToLight3D, "void", "string,string,bool")                                          \
  X(SetLight3DVisible, "void", "string,bool")                                                        \
  X(SetLight3DFlickerActive, "void", "string,bool")                                                  \
  X(SetLight3DFlicker, "void",                                                                       \
    "string,float,float,float,float,float,float,float,string,string,float,float,string,string,bool,float,float") \
  X(SetLight3DOnlyAffectInSector, "void", "string,bool")                                             \
  X(PlayMusic, "void", "string,float,float,bool")                                                    \
  X(StopMusic, "void", "float")                                                                      \
  X(PlaySoundEntity, "void", "string,bool")                                                          \
  X(StopSoundEntity, "void", "string,bool")                                                          \
  X(FadeInSoundEntity, "void", "string,float")                                                       \
  X(FadeOutSoundEntity, "void", "string,float")                                                      \
  X(PlayGuiSound, "void", "string,float")                                                            \
  X(CreateSoundEntity, "void", "string,string,string")                                               \
  X(SetJointCallback, "void", "string,string,string")                                                \
  X(BreakJoint, "void", "string")                                                                    \
  X(GetJointProperty, "float", "string,string")                                                      \
  X(GetBodyProperty, "float", "string,string")                                                       \
  X(SetBodyProperty, "void", "string,string,float")                                                  \
  X(SetJointProperty, "void", "string,string,float")                                                 \
  X(AttachBodiesWithJoint, "void", "string,string,string")                                           \
  X(SetJointControllerActive, "void", "string,string,bool")                                          \
  X(ChangeJointController, "void", "string,string")                                                  \
  X(SetJointControllerPropertyFloat, "void", "string,string,string,float")                           \
  X(AddBodyForce, "void", "string,string,float,float,float")                                         \
  X(AddBodyImpulse, "void", "string,string,float,float,float")                                       \
  X(CreateLocalVar, "void", "string,int")                                                            \
  X(SetLocalVar, "void", "string,int")                                                               \
  X(AddLocalVar, "void", "string,int")                                                               \
  X(GetLocalVar, "int", "string")                                                                    \
  X(CreateGlobalVar, "void", "string,int")                                                           \
  X(SetGlobalVar, "void", "string,int")                                                              \
  X(AddGlobalVar, "void", "string,int")                                                              \
  X(GetGlobalVar, "int", "string")

// The engine modules, set once by cScriptFuncs::Init.
extern cGraphics* gpGraphics;
// Translate reads its texts through this and returns an empty string while it is null.
extern cResources* gpResources;
// Init stores this before it registers anything, since the low-level system that takes the
// functions is reached through it.
extern cSystem* gpSystem;
extern cInput* gpInput;
// Starting point for the world lookups and for the local and global script variables. It is also
// handed to each joint callback object that SetJointCallback creates, so Init must have set it by
// then.
extern cScene* gpScene;
extern cSound* gpSound;
// ResetLogicTimer does nothing while this is null.
extern cGame* gpGame;

namespace GenericScript {

// Turns an entry into a prototype and ignores its two strings: the RandInt entry becomes void
// RandInt_Generic(AngelScript::asIScriptGeneric* apGen). All wrappers share this one C++
// signature, whatever the script signature is, which lets a single function pointer type hold them
// in the table.
#define KES_DECLARE_SCRIPT_WRAPPER(name, ret, args) void name##_Generic(AngelScript::asIScriptGeneric* apGen);
// Adding an entry to the list declares its wrapper here and also puts the wrapper's address in the
// registration table, so a body named with the _Generic suffix must be defined in one of the
// sources or the program will not link. Renaming an entry renames the function for scripts as
// well, because the table takes the script name from the same token. The helper macro is undefined
// afterwards so that it does not leak into the sources that include this header.
KES_ENGINE_SCRIPT_FUNCS(KES_DECLARE_SCRIPT_WRAPPER)
#undef KES_DECLARE_SCRIPT_WRAPPER

/// The scene's current 3D world, or null after a warning naming the function and the target
/// the script passed: scripts also run where no map is loaded (the global script, menus).
cWorld3D* CurrentWorld(const char* asFunc, const tString& asTarget);
/// The current world's physics world, or null after the same kind of warning.
iPhysicsWorld* CurrentPhysicsWorld(const char* asFunc, const tString& asTarget);

}  // namespace GenericScript
}  // namespace kes
