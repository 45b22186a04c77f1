#pragma once
// Registers every component of the UI toolkit that a panel template may name, so start-up
// makes all of them available at once (the effects included).
void RegisterToolkitTypes();
