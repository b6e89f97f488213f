<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sw_KE">
<context>
    <name>AuthLayout</name>
    <message>
        <source>Tendaro on a POS terminal, handheld till, and receipt printer, with a phone showing sales reports</source>
        <translation>Tendaro kwenye kaunta ya POS, kaunta ya mkononi na printa ya risiti, pamoja na simu inayoonyesha ripoti za mauzo</translation>
    </message>
</context>
<context>
    <name>FormRules</name>
    <message>
        <source>Phone is required</source>
        <translation>Namba ya simu inahitajika</translation>
    </message>
    <message>
        <source>Password is required</source>
        <translation>Nenosiri linahitajika</translation>
    </message>
    <message>
        <source>Enter your full name</source>
        <translation>Andika jina lako kamili</translation>
    </message>
    <message>
        <source>Enter a Kenyan mobile number, e.g. 0712345678</source>
        <translation>Andika namba ya simu ya Kenya, mfano 0712345678</translation>
    </message>
    <message>
        <source>Enter a valid email</source>
        <translation>Andika barua pepe sahihi</translation>
    </message>
    <message>
        <source>Use at least 8 characters</source>
        <translation>Tumia angalau herufi 8</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Manenosiri hayalingani</translation>
    </message>
    <message>
        <source>Confirm your password</source>
        <translation>Thibitisha nenosiri lako</translation>
    </message>
    <message>
        <source>Agree to the Terms and Privacy Policy to create an account</source>
        <translation>Kubali Masharti na Sera ya faragha ili kufungua akaunti</translation>
    </message>
</context>
<context>
    <name>LegalAcceptanceDialog</name>
    <message>
        <source>What changed</source>
        <translation>Kilichobadilika</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Toka</translation>
    </message>
</context>
<context>
    <name>LegalDocument</name>
    <message>
        <source>Privacy Policy</source>
        <translation>Sera ya faragha</translation>
    </message>
    <message>
        <source>Terms and Conditions</source>
        <translation>Masharti ya matumizi</translation>
    </message>
    <message>
        <source>Version %1 · Effective %2</source>
        <translation>Toleo %1 · Linaanza %2</translation>
    </message>
</context>
<context>
    <name>LegalDocumentDialog</name>
    <message>
        <source>Close</source>
        <translation>Funga</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Imekamilika</translation>
    </message>
</context>
<context>
    <name>LegalLinks</name>
    <message>
        <source>Terms</source>
        <translation>Masharti</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Faragha</translation>
    </message>
</context>
<context>
    <name>LegalScreen</name>
    <message>
        <source>Tendaro home</source>
        <translation>Mwanzo wa Tendaro</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Rudi</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Inapakia</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Jaribu tena</translation>
    </message>
    <message>
        <source>See also the</source>
        <translation>Tazama pia</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Sign in</source>
        <translation>Ingia</translation>
    </message>
    <message>
        <source>Sign in with the phone on your account</source>
        <translation>Ingia kwa namba ya simu ya akaunti yako</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Namba ya simu</translation>
    </message>
    <message>
        <source>For example 0712345678, 0112345678 or +254712345678</source>
        <translation>Mfano 0712345678, 0112345678 au +254712345678</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Nenosiri</translation>
    </message>
    <message>
        <source>New to Tendaro?</source>
        <translation>Mgeni kwenye Tendaro?</translation>
    </message>
    <message>
        <source>Create an account</source>
        <translation>Fungua akaunti</translation>
    </message>
</context>
<context>
    <name>RegisterScreen</name>
    <message>
        <source>For example 0712345678, 0112345678 or +254712345678. You sign in with this number.</source>
        <translation>Mfano 0712345678, 0112345678 au +254712345678. Utaingia kwa namba hii.</translation>
    </message>
    <message>
        <source>Create account</source>
        <translation>Fungua akaunti</translation>
    </message>
    <message>
        <source>Create an account to start selling with the POS</source>
        <translation>Fungua akaunti uanze kuuza kwa POS</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Jina kamili</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Namba ya simu</translation>
    </message>
    <message>
        <source>Email (optional)</source>
        <translation>Barua pepe (si lazima)</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Nenosiri</translation>
    </message>
    <message>
        <source>At least 8 characters</source>
        <translation>Angalau herufi 8</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Thibitisha nenosiri</translation>
    </message>
    <message>
        <source>Type it again</source>
        <translation>Liandike tena</translation>
    </message>
    <message>
        <source>I agree to the %1.</source>
        <translation>Nakubali %1.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> na </translation>
    </message>
    <message>
        <source>Already have an account?</source>
        <translation>Una akaunti tayari?</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Ingia</translation>
    </message>
</context>
<context>
    <name>SetupScreen</name>
    <message>
        <source>Create a business</source>
        <translation>Fungua biashara</translation>
    </message>
    <message>
        <source>Your shop&apos;s name is on every receipt. You can add more shops later.</source>
        <translation>Jina la duka lako litakuwa kwenye kila risiti. Unaweza kuongeza maduka mengine baadaye.</translation>
    </message>
    <message>
        <source>New business</source>
        <translation>Biashara mpya</translation>
    </message>
    <message>
        <source>Shop name</source>
        <translation>Jina la duka</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Namba ya simu</translation>
    </message>
    <message>
        <source>Create business</source>
        <translation>Fungua biashara</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Toka</translation>
    </message>
</context>
<context>
    <name>VerifyScreen</name>
    <message>
        <source>Verify phone</source>
        <translation>Thibitisha simu</translation>
    </message>
    <message>
        <source>Enter the 6-digit code for %1</source>
        <translation>Andika namba ya tarakimu 6 iliyotumwa kwa %1</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>Namba ya uthibitisho</translation>
    </message>
    <message>
        <source>Didn&apos;t get it?</source>
        <translation>Hukuipata?</translation>
    </message>
    <message>
        <source>Wrong number?</source>
        <translation>Namba si sahihi?</translation>
    </message>
    <message>
        <source>Start again</source>
        <translation>Anza upya</translation>
    </message>
</context>
<context>
    <name>tendaro::AuthProvider</name>
    <message>
        <source>An error occurred</source>
        <translation>Hitilafu imetokea</translation>
    </message>
    <message>
        <source>Login did not return a token</source>
        <translation>Kuingia hakukurudisha tokeni</translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation>Imeshindikana kuingia</translation>
    </message>
    <message>
        <source>Verification did not return a token</source>
        <translation>Uthibitisho haukurudisha tokeni</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Kuna tatizo limetokea</translation>
    </message>
    <message>
        <source>Your account was signed in on another device, so you were signed out here.</source>
        <translation>Akaunti yako imeingia kwenye kifaa kingine, kwa hiyo umetolewa hapa.</translation>
    </message>
    <message>
        <source>Verify your phone number to finish setting up your account.</source>
        <translation>Thibitisha namba yako ya simu ili kukamilisha akaunti yako.</translation>
    </message>
</context>
<context>
    <name>tendaro::LegalAcceptance</name>
    <message>
        <source>We&apos;ve updated our privacy policy</source>
        <translation>Tumesasisha sera yetu ya faragha</translation>
    </message>
    <message>
        <source>We&apos;ve updated our terms</source>
        <translation>Tumesasisha masharti yetu</translation>
    </message>
    <message>
        <source>1 of %1 to review</source>
        <translation>1 kati ya %1 za kusoma</translation>
    </message>
    <message>
        <source>I have read and agree to the %1.</source>
        <translation>Nimesoma na nakubali %1.</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Inahifadhi…</translation>
    </message>
    <message>
        <source>Accept and continue</source>
        <translation>Kubali na uendelee</translation>
    </message>
    <message>
        <source>This document was just updated. Please read the new version.</source>
        <translation>Hati hii imesasishwa sasa hivi. Tafadhali soma toleo jipya.</translation>
    </message>
    <message>
        <source>Could not save your agreement. Try again.</source>
        <translation>Imeshindikana kuhifadhi idhini yako. Jaribu tena.</translation>
    </message>
</context>
<context>
    <name>tendaro::LegalModel</name>
    <message>
        <source>Could not load this document</source>
        <translation>Imeshindikana kupakia hati hii</translation>
    </message>
</context>
<context>
    <name>tendaro::LocalCashierDesk</name>
    <message>
        <source>This till keeps no shop data of its own, so it cannot be shared by PIN.</source>
        <translation>Kituo hiki hakihifadhi data ya duka chenyewe, kwa hivyo hakiwezi kushirikiwa kwa PIN.</translation>
    </message>
    <message>
        <source>That password is not right.</source>
        <translation>Nenosiri hilo si sahihi.</translation>
    </message>
    <message>
        <source>Your role may not share this till by PIN.</source>
        <translation>Wadhifa wako hauruhusiwi kushiriki kituo hiki kwa PIN.</translation>
    </message>
    <message>
        <source>Too many tries. Wait a few minutes and try again.</source>
        <translation>Majaribio mengi mno. Subiri dakika chache kisha ujaribu tena.</translation>
    </message>
</context>
<context>
    <name>tendaro::LoginModel</name>
    <message>
        <source>Signing in</source>
        <translation>Inaingia</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Ingia</translation>
    </message>
</context>
<context>
    <name>tendaro::RegisterModel</name>
    <message>
        <source>Creating account</source>
        <translation>Inafungua akaunti</translation>
    </message>
    <message>
        <source>Create account</source>
        <translation>Fungua akaunti</translation>
    </message>
    <message>
        <source>Could not create your account</source>
        <translation>Imeshindikana kufungua akaunti yako</translation>
    </message>
</context>
<context>
    <name>tendaro::VerifyModel</name>
    <message>
        <source>Your code is %1. It&apos;s shown here until SMS delivery is set up.</source>
        <translation>Namba yako ni %1. Inaonyeshwa hapa hadi SMS zitakapowekwa.</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>Inathibitisha</translation>
    </message>
    <message>
        <source>Verify and continue</source>
        <translation>Thibitisha na uendelee</translation>
    </message>
    <message>
        <source>Sending</source>
        <translation>Inatuma</translation>
    </message>
    <message>
        <source>Send a new code in %1s</source>
        <translation>Tuma namba mpya baada ya sekunde %1</translation>
    </message>
    <message>
        <source>Send a new code</source>
        <translation>Tuma namba mpya</translation>
    </message>
    <message>
        <source>We sent a new code.</source>
        <translation>Tumetuma namba mpya.</translation>
    </message>
    <message>
        <source>Could not send a new code</source>
        <translation>Imeshindikana kutuma namba mpya</translation>
    </message>
    <message>
        <source>Enter the 6-digit code</source>
        <translation>Andika namba yenye tarakimu 6</translation>
    </message>
    <message>
        <source>That code is wrong or has expired. Check it, or send a new one.</source>
        <translation>Namba hiyo si sahihi au muda wake umeisha. Iangalie, au tuma mpya.</translation>
    </message>
    <message>
        <source>Could not verify your phone</source>
        <translation>Imeshindikana kuthibitisha simu yako</translation>
    </message>
</context>
</TS>
