#pragma once

/// Hears that the entity it watches has left the view of every camera.
class InvisibleReport {
 public:
  virtual ~InvisibleReport() = default;
  virtual void OnInvisible() = 0;
};
