// Fetches one of the game's downloads off the page's thread and checks it whole (its size and
// SHA-256 from korvalin.files.json); a gzip'd pack comes back unpacked. Asked with
// { name, want }, it answers { progress } as bytes come, then { bytes } or { error } (French).
'use strict';

const mo = (n) => kMegabytes.format(n / 1e6) + ' Mo';
const kMegabytes = new Intl.NumberFormat('fr-FR', { minimumFractionDigits: 1,
                                                    maximumFractionDigits: 1 });

async function fetchChecked(name, want) {
  let response;
  try {
    response = await fetch(name, { cache: 'no-cache' });
  } catch (e) {
    throw new Error('impossible de joindre le serveur pour ' + name);
  }
  if (!response.ok) throw new Error(name + ' : le serveur répond ' + response.status);
  // A server that sends a file with a gzip encoding of its own hands over the unpacked bytes.
  const whole = want;
  const encoded = !!response.headers.get('Content-Encoding');
  if (encoded && want.unpacked) want = want.unpacked;
  const parts = [];
  let size = 0;
  try {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > want.size) break;
      postMessage({ progress: encoded ? size * whole.size / want.size : size });
    }
  } catch (e) {
    throw new Error(name + ' : le téléchargement s\'est interrompu (' + mo(size) + ' reçus)');
  }
  if (size !== want.size) {
    throw new Error(name + ' est incomplet ou abîmé : ' + mo(size) + ' reçus, ' +
                    mo(want.size) + ' attendus');
  }
  let bytes = new Uint8Array(size);
  for (let at = 0, i = 0; i < parts.length; at += parts[i].length, i++) bytes.set(parts[i], at);
  // Pages served over plain HTTP to another machine have no crypto.subtle: the size alone
  // then stands guard.
  if (self.crypto && crypto.subtle) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    if ([...digest].map((b) => b.toString(16).padStart(2, '0')).join('') !== want.sha256)
      throw new Error(name + ' est abîmé : son empreinte SHA-256 n\'est pas la bonne');
  }
  if (name.endsWith('.pack') && bytes[0] === 0x1f && bytes[1] === 0x8b) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  }
  return bytes;
}

onmessage = ({ data: { name, want } }) => {
  fetchChecked(name, want).then((bytes) => postMessage({ bytes }, [bytes.buffer]),
                                (e) => postMessage({ error: e.message }));
};
