// A finger on the canvas is the mouse: it places the paddle where it touches and follows a
// drag; a short tap that stays in place is the click that serves. Only the first finger
// counts, so a palm or a second finger moves nothing.
'use strict';

// A tap moves less than this (CSS pixels) and lasts less than this (ms); anything else steers.
const kTapSlop = 12;
const kTapMs = 350;

function korvalinTouch(M, canvas, isPlaying) {
  let touch = null;  // the finger followed: its id, where and when it came down
  const place = (e) => {
    const rect = canvas.getBoundingClientRect();
    if (rect.width === 0) return;
    const x = (e.clientX - rect.left) * 800 / rect.width;
    M.korvalinCursorX = Math.max(0, Math.min(799, Math.round(x)));
  };
  const fromFinger = (e) => e.pointerType === 'touch' || e.pointerType === 'pen';

  // "Jouer" tapped locks the pointer as a click would; a locked pointer reports no place, and a
  // finger has no pointer to keep in the window.
  let lastWasFinger = false;
  window.addEventListener('pointerdown', (e) => { lastWasFinger = fromFinger(e); },
                          { capture: true });
  document.addEventListener('pointerlockchange', () => {
    if (lastWasFinger && document.pointerLockElement) {
      M.korvalinFingerUnlock = true;  // not the player leaving the game: Escape's pause waits
      document.exitPointerLock();
    }
  });

  canvas.addEventListener('pointerdown', (e) => {
    if (!fromFinger(e) || !e.isPrimary || !isPlaying()) return;
    // No mouse events after it: the page's mouse handling would serve on every touch.
    e.preventDefault();
    touch = { id: e.pointerId, x: e.clientX, y: e.clientY, at: e.timeStamp, moved: false };
    place(e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!touch || e.pointerId !== touch.id) return;
    e.preventDefault();
    if (Math.hypot(e.clientX - touch.x, e.clientY - touch.y) > kTapSlop) touch.moved = true;
    place(e);
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!touch || e.pointerId !== touch.id) return;
    e.preventDefault();
    const tap = !touch.moved && e.timeStamp - touch.at < kTapMs;
    touch = null;
    if (tap && isPlaying()) M.korvalinEvents.push([kInput.Click, 0]);
  });
  canvas.addEventListener('pointercancel', (e) => {
    if (touch && e.pointerId === touch.id) touch = null;
  });
  // A long press would open the browser's menu over the game.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
}
