#pragma once
// Base of every library class that owns one OpenAL object (source, buffer, effect, slot, filter).

#include <AL/al.h>

#include <string>

#include "OAL_LoggerObject.h"

class iOAL_LowLevelObject : public iOAL_LoggerObject {
 public:
  explicit iOAL_LowLevelObject(const std::string& asObjectName) : msObjectName(asObjectName) {}
  ~iOAL_LowLevelObject() override = default;
  iOAL_LowLevelObject(const iOAL_LowLevelObject&) = delete;
  iOAL_LowLevelObject& operator=(const iOAL_LowLevelObject&) = delete;

  /// Creates the OpenAL object into mlObjectId; true on success.
  virtual bool CreateLowLevelID() = 0;
  /// Deletes the OpenAL object; true on success.
  virtual bool DestroyLowLevelID() = 0;
  virtual void SaveObjectState() = 0;
  virtual void RestoreObjectState() = 0;
  /// OpenAL still knows the name.
  virtual bool IsValidObject() = 0;

  ALuint GetObjectID() const { return mlObjectId; }
  ALuint* GetObjectIDPointer() { return &mlObjectId; }
  bool GetStatus() const { return mbStatus; }
  const std::string& GetObjectName() const { return msObjectName; }

 protected:
  std::string msObjectName;
  ALuint mlObjectId = 0;
  bool mbStatus = false;
};
