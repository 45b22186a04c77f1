#pragma once
// Registers the decorative effect components (motion, shapes, colour and material effects)
// for panel templates.
void RegisterEffectTypes();
