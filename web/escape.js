// Escape in the browser: a browser takes the first Escape to give the pointer back, so the game
// pauses there (the F6 pause) rather than lose the player's paddle; the next Escape asks before
// ending the game. On the game-over screen Escape keeps its meaning (a new game).
'use strict';

function installEscape(M, canvas) {
  const kKeyDown = 0, kKeyPress = 1, kKeyUp = 2;
  const kF6 = 117, kEscape = 27;
  const kPlaying = 0, kPaused = 1;

  const dialog = document.createElement('div');
  dialog.id = 'quitter-partie';
  dialog.setAttribute('role', 'alertdialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.setAttribute('aria-labelledby', 'quitter-question');
  dialog.hidden = true;
  dialog.style.cssText = 'position:absolute;inset:0;margin:auto;width:280px;height:fit-content;' +
                         'background:#d4d0c8;border:2px outset #fff;padding:12px;' +
                         'text-align:center;font-size:15px;color:#000';
  const question = document.createElement('p');
  question.id = 'quitter-question';
  question.textContent = tr('Quitter la partie ?');
  const oui = document.createElement('button');
  const non = document.createElement('button');
  oui.type = non.type = 'button';
  oui.textContent = tr('Oui');
  non.textContent = tr('Non');
  for (const b of [oui, non]) b.style.cssText = 'min-width:6em;margin:0 6px;font-size:13px';
  dialog.append(question, oui, non);
  document.body.appendChild(dialog);

  // The game says where it stands after every pass (web_main.cpp); an F6 sent waits for it.
  let pauseSent = false;
  const inGame = () => !canvas.hidden && M.korvalinExitStatus === undefined &&
                       M.korvalinPlayState !== undefined && !M.korvalinReplay;
  const paused = () => M.korvalinPlayState === kPaused || pauseSent;
  function pause() {
    if (paused() || M.korvalinPlayState !== kPlaying) return;
    M.korvalinEvents.push([kKeyDown, kF6], [kKeyUp, kF6]);
    pauseSent = true;
    setTimeout(() => { pauseSent = false; }, 500);
  }
  function release() {
    if (document.pointerLockElement) document.exitPointerLock();
  }

  function ask() {
    release();
    dialog.hidden = false;
    non.focus();  // the safe answer first
  }
  function answer(quit) {
    dialog.hidden = true;
    if (quit) M.korvalinEvents.push([kKeyDown, kEscape], [kKeyPress, kEscape], [kKeyUp, kEscape]);
    else canvas.focus();
  }
  oui.addEventListener('click', () => answer(true));
  non.addEventListener('click', () => answer(false));

  // Ahead of the page's own keys: while the question is up no key reaches the game.
  window.addEventListener('keydown', (e) => {
    if (!dialog.hidden) {
      const k = e.key.toLowerCase();
      if (k === 'escape' || k === 'n') answer(false);
      else if (k === oui.textContent[0].toLowerCase()) answer(true);  // O, or Y for Yes
      else if (k === 'enter' || k === ' ' || k === 'tab') return;  // the focused button's
      e.preventDefault();
      e.stopImmediatePropagation();
      return;
    }
    if (e.key !== 'Escape' || !inGame() || M.korvalinPlayState > kPaused) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (paused()) ask();
    else {
      pause();
      release();
    }
  }, true);
  window.addEventListener('keyup', (e) => {
    if (!dialog.hidden || (e.key === 'Escape' && inGame() && M.korvalinPlayState <= kPaused)) {
      if (dialog.hidden) e.preventDefault();
      e.stopImmediatePropagation();
    }
  }, true);
  // The browser's own Escape (or any loss of the pointer) while playing: the same pause.
  document.addEventListener('pointerlockchange', () => {
    if (document.pointerLockElement !== canvas && M.korvalinFingerUnlock) {
      M.korvalinFingerUnlock = false;  // touch.js gave back a lock a finger took
      return;
    }
    if (document.pointerLockElement !== canvas && inGame() && dialog.hidden) pause();
  });
}
